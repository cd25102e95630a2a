// Watched units: which 5-second units the position reports cover (overlaps,
// seeks back, double rate, a lesson played twice), the watched fraction, and
// the periodic saves that keep the resume point and the units through a kill.

#include "Config.h"
#include "Database.h"
#include "PlaybackPositions.h"
#include "ProgressSaves.h"
#include "WatchedStore.h"
#include "WatchedUnits.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Reports as the engine sends them: "a-b" every second from a to b, "a-b/2"
// every second step, "@s" the first report after a seek to s, "$" the end
// of the item.
void Play(PlaybackPositions &positions, const QString &script)
{
    // Empty parts are dropped, so an empty script sends no report at all and doubled spaces do no
    // harm.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        if (step == '$') {
            positions.OnPosition(PlaybackPositions::kEndOfMedia, false);
            continue;
        }
        if (step.startsWith('@')) {
            positions.OnPosition(step.mid(1).toInt(), true);
            continue;
        }
        const QStringList rated = step.split('/');
        // "0-40/2" gives the range "0-40" and a step of 2, so seconds 0, 2, 4 up to 40 are
        // reported. The step must be positive, because the loop below advances by nothing else.
        const int every = rated.size() > 1 ? rated[1].toInt() : 1;
        // A lone number such as "21" is both first and last here and sends one report.
        const QStringList range = rated[0].split('-');
        for (int s = range.first().toInt(); s <= range.last().toInt(); s += every)
            positions.OnPosition(s, false);
    }
}

// The units as runs of seconds, "0-20 60-65".
QString Runs(const QByteArray &units)
{
    QStringList runs;
    // The units are a bitmap with eight units to the byte.
    const int unitCount = units.size() * 8;
    for (int unit = 0; unit < unitCount; ++unit) {
        // A run opens at a set unit whose neighbour below is clear. For unit 0 this asks for unit
        // -1, which has to read as clear, or no run could start at second 0.
        if (!WatchedUnits::Has(units, unit) || WatchedUnits::Has(units, unit - 1))
            continue;
        int end = unit;
        // This may ask for the unit just past the last byte, so Has must answer false there for
        // the loop to end.
        while (WatchedUnits::Has(units, end))
            ++end;
        // The end is exclusive: units 0 to 3 set give "0-20".
        runs << QStringLiteral("%1-%2").arg(unit * 5).arg(end * 5);
    }
    return runs.join(' ');
}

// Reads one number of an item: key 0 holds the resume position, key 1 the count of watched units.
// A missing row and a failed query both give -1.
int StoredNumber(const QByteArray &id, int key)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=?"));
    query.addBindValue(id);
    query.addBindValue(key);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

const QByteArray kId = QByteArray::fromHex("5f00000000000000000000a1");

} // namespace

class TestWatched : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;

private slots:
    void initTestCase()
    {
        // Set before the database and the configuration come up, so that standard paths lead to
        // the test locations and not to the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
        // With this off ReadPosition answers 0 whatever is stored, and the check after the kill
        // would fail.
        Config::Get().pcont = true;
    }
    // Qt Test calls this before each data row as well, so no row sees what another one stored.
    void init() { QSqlQuery(QStringLiteral("DELETE FROM metas")); }

    void unitsFromReports_data()
    {
        // Each string is one playback of the same item; the units of all of them are merged before
        // the comparison.
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<int>("watchedSeconds");

        QTest::newRow("straight through") << QStringList{"0-30"} << 30 << "0-30" << 30;
        QTest::newRow("short stretches count") << QStringList{"0-4 @50 51-55"} << 60 << "0-5 50-55" << 10;
        // Both ends round to the nearest unit: 50/5 is 10 and 52/5 is 10.4, also 10, so the
        // stretch is empty.
        QTest::newRow("less than half a unit is a skim") << QStringList{"@50 51-52 @20 21"} << 60 << "" << 0;
        QTest::newRow("seek forward leaves a gap") << QStringList{"0-100 @300 301-310"} << 400 << "0-100 300-310" << 110;
        QTest::newRow("seek back overlaps") << QStringList{"0-40 @20 21-60"} << 60 << "0-60" << 60;
        QTest::newRow("double rate reports every other second") << QStringList{"0-40/2"} << 40 << "0-40" << 40;
        // 12/5 = 2.4 rounds to unit 2 and 33/5 = 6.6 to unit 7, which is 10-35.
        QTest::newRow("rounded to the nearest unit") << QStringList{"@12 13-33"} << 60 << "10-35" << 25;
        QTest::newRow("played twice, parts apart") << QStringList{"0-20", "@40 41-60"} << 60 << "0-20 40-60" << 40;
        QTest::newRow("played twice over the same part") << QStringList{"0-30", "@10 11-30"} << 60 << "0-30" << 30;
        QTest::newRow("last unit cut at the end") << QStringList{"0-23"} << 23 << "0-25" << 23;
        // The last second reported is 7 of an 8 s item: the end counts as reached.
        QTest::newRow("8 s played to the end") << QStringList{"0-7 $"} << 8 << "0-10" << 8;
        // Second 11 alone would round to unit 2, as the row that stops before the end shows.
        // Reaching the end counts the begun third unit too, and the duration then cuts 15 s to 12.
        QTest::newRow("12 s played to the end") << QStringList{"0-11 $"} << 12 << "0-15" << 12;
        QTest::newRow("4 s played to the end") << QStringList{"0-3 $"} << 4 << "0-5" << 4;
        QTest::newRow("12 s stopped before the end") << QStringList{"0-11"} << 12 << "0-10" << 10;
        QTest::newRow("ends, rewinds, plays again") << QStringList{"0-11 $ @0 1-3"} << 12 << "0-15" << 12;
        // 13/5 = 2.6 rounds to unit 3, where the item's last unit already ends, so this stretch
        // adds nothing.
        QTest::newRow("seek to just before the end") << QStringList{"0-3 @13 $"} << 14 << "0-5" << 5;
        // 163838/5 rounds to unit 32768, and nothing from there on is kept.
        QTest::newRow("reports past the kept units") << QStringList{"@163838 163839-163850"} << 163850 << "" << 0;
    }
    void unitsFromReports()
    {
        QFETCH(QStringList, sessions);
        QFETCH(int, duration);
        QFETCH(QString, runs);
        QFETCH(int, watchedSeconds);

        QByteArray units;
        for (const QString &session : sessions) {
            // A new tracker for each session means that units pass from one to the next through
            // Merge alone.
            PlaybackPositions positions;
            positions.OnPosition(PlaybackPositions::kItemStarts, false);
            Play(positions, session);
            units = WatchedUnits::Merge(units, WatchedUnits::FromShown(positions.Shown(), positions.EndSecond()));
        }
        QCOMPARE(Runs(units), runs);
        QCOMPARE(WatchedUnits::WatchedSeconds(units, duration), watchedSeconds);
        QCOMPARE(WatchedUnits::WatchedFraction(units, duration), double(watchedSeconds) / duration);
    }

    void fractionOfNothing()
    {
        // A duration of 0 must give 0 and not a division by zero.
        QCOMPARE(WatchedUnits::WatchedFraction(WatchedUnits::FromStretches({{0, 4}}), 0), 0.0);
        // A stretch that ends before it starts adds nothing, and one that starts below 0 is
        // clipped: -2 to 1 leaves unit 0.
        QCOMPARE(WatchedUnits::Count(WatchedUnits::FromStretches({{3, 1}, {-2, 1}})), 1);
    }

    // A document may claim any length: what was stored decides, the claim
    // only caps it.
    void claimedLengthOnlyCaps()
    {
        const QByteArray units = WatchedUnits::FromStretches({{0, 6}});
        QCOMPARE(WatchedUnits::WatchedSeconds(units, std::numeric_limits<int>::max()), 30);
        QCOMPARE(WatchedUnits::WatchedSeconds(units, 12), 12);
        QCOMPARE(WatchedUnits::WatchedSeconds(QByteArray(), std::numeric_limits<int>::max()), 0);
        QVERIFY(WatchedUnits::WatchedFraction(units, std::numeric_limits<int>::max()) < 1e-6);
    }

    void savesRunWhilePlayingOnly()
    {
        PlaybackPositions positions;
        ProgressSaves saves(positions);
        QCOMPARE(saves.Timer().interval(), 10000);
        saves.SetPlaying(true);
        QVERIFY(!saves.Timer().isActive()); // no item
        saves.Begin(kId);
        // Sent again because the earlier call came when there was no item to save.
        saves.SetPlaying(true);
        QVERIFY(saves.Timer().isActive());
        saves.SetPlaying(false);
        QVERIFY(!saves.Timer().isActive());
        saves.SetPlaying(true);
        // Finish has to stop the timer by itself, as playing is still on at this point.
        saves.Finish();
        QVERIFY(!saves.Timer().isActive());
    }

    // What a kill 25 s into a lesson leaves: the last save, at 20 s.
    void killKeepsTheLastSave()
    {
        // Declared before the saver, which reads its later reports, and so destroyed after it.
        PlaybackPositions positions;
        ProgressSaves saves(positions);
        QSignalSpy changed(&saves, &ProgressSaves::WatchedChanged);
        saves.Begin(kId);
        positions.OnPosition(PlaybackPositions::kItemStarts, false);
        saves.Save(); // nothing reported yet: no row
        QCOMPARE(StoredNumber(kId, 0), -1);
        for (int tick = 1; tick <= 2; ++tick) {
            // Tick 1 reports 0-10 and tick 2 reports 10-20. Save is called directly instead of
            // waiting for the 10-second timer.
            Play(positions, QStringLiteral("%1-%2").arg((tick - 1) * 10).arg(tick * 10));
            saves.Save();
        }
        // No save follows these reports, so they must not show up in the rows.
        Play(positions, QStringLiteral("21-25"));
        QCOMPARE(StoredNumber(kId, 0), 20);
        QCOMPARE(Runs(WatchedStore::Read(kId)), QStringLiteral("0-20"));
        QCOMPARE(StoredNumber(kId, 1), 4);
        QCOMPARE(PlaybackPositions::ReadPosition(kId), 20);
        // Begin reported the empty units, then each save that added some.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(Runs(changed.last().at(1).toByteArray()), QStringLiteral("0-20"));
    }

    void stopAddsToWhatEarlierRunsWatched()
    {
        // Units 12 and 13, which are seconds 60 to 70, stand for an earlier run.
        WatchedStore::Save(kId, WatchedUnits::FromStretches({{12, 14}}));
        PlaybackPositions positions;
        ProgressSaves saves(positions);
        saves.Begin(kId);
        QCOMPARE(Runs(saves.Units()), QStringLiteral("60-70"));
        positions.OnPosition(PlaybackPositions::kItemStarts, false);
        Play(positions, QStringLiteral("0-30"));
        // Finish comes before SaveAndStop, since the latter resets the tracker that the last units
        // are taken from.
        saves.Finish();
        positions.SaveAndStop(kId);
        QCOMPARE(Runs(WatchedStore::Read(kId)), QStringLiteral("0-30 60-70"));
        QCOMPARE(WatchedStore::ReadAll().value(kId), WatchedStore::Read(kId));
        // The resume point is where this run stopped, not the furthest second ever watched.
        QCOMPARE(StoredNumber(kId, 0), 30);
        QVERIFY(saves.Units().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWatched)
#include "tst_watched.moc"
