// The night window: when it is open and when it must be checked again, also
// on the days a zone skips or repeats an hour.
#include "NightWindow.h"

#include <QTimeZone>
#include <QtTest>

namespace {
// At() builds times in the machine's local zone, so the plain rows hold only where this day and
// the next neither skip nor repeat an hour between the times compared.
const QDate kDay(2026, 3, 10);
QDateTime At(int h, int m, int s, int dayOffset = 0)
{
    return QDateTime(kDay.addDays(dayOffset), QTime(h, m, s));
}

// A wall time in a fixed zone, read as the zone's clock shows it: offset
// hours east of UTC, which tells apart the two passes of a repeated hour.
QDateTime Wall(const QDate &day, int h, int m, int offsetHours, const char *zone)
{
    // Here utc carries the fixed offset, not UTC itself. Berlin's 2:30 on 25 October at offset 2
    // is the instant 0:30 UTC, the first pass; at offset 1 it is 1:30 UTC, the second.
    const QDateTime utc(day, QTime(h, m), Qt::OffsetFromUTC, offsetHours * 3600);
    // The conversion keeps the instant and attaches the named zone, which window() later
    // recognises by the Qt::TimeZone spec.
    return utc.toTimeZone(QTimeZone(zone));
}

const char *const kBerlin = "Europe/Berlin";
const char *const kNewYork = "America/New_York";
// Berlin skips 2:00-3:00 on 29 March 2026 and repeats it on 25 October;
// New York skips 2:00-3:00 on 8 March and repeats 1:00-2:00 on 1 November.
const QDate kBerlinSpring(2026, 3, 29);
const QDate kBerlinAutumn(2026, 10, 25);
const QDate kNewYorkSpring(2026, 3, 8);
const QDate kNewYorkAutumn(2026, 11, 1);
}

class TestNightWindow : public QObject
{
    Q_OBJECT

private slots:
    void window_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QDateTime>("nextCheck");  // invalid: no check due

        // The check falls one second past the edge: from 21:59:00 to 22:00:01 the wait is 61000
        // ms.
        QTest::newRow("22-24 at 21:59: opens one second after 22:00")
            << At(21, 59, 0) << 22 << 24 << false << At(22, 0, 1);
        QTest::newRow("22-24 at 22:00:00: open until one second after midnight")
            << At(22, 0, 0) << 22 << 24 << true << At(0, 0, 1, 1);
        QTest::newRow("22-24 at 23:59:59: still open")
            << At(23, 59, 59) << 22 << 24 << true << At(0, 0, 1, 1);
        // The till hour is exclusive: at exactly 24:00, which is 0:00 of the next day, the window
        // is shut and 22:00 of that new date comes next.
        QTest::newRow("22-24 at midnight: closed until 22:00:01")
            << At(0, 0, 0, 1) << 22 << 24 << false << At(22, 0, 1, 1);
        QTest::newRow("1-5 at 5:00: over for today, tomorrow's start")
            << At(5, 0, 0) << 1 << 5 << false << At(1, 0, 1, 1);
        QTest::newRow("1-5 at 13:30: over for today, tomorrow's start")
            << At(13, 30, 0) << 1 << 5 << false << At(1, 0, 1, 1);
        QTest::newRow("0-1 at 0:30: open till one second after 1:00")
            << At(0, 30, 0) << 0 << 1 << true << At(1, 0, 1);
        QTest::newRow("off") << At(23, 0, 0) << -1 << 0 << false << QDateTime();
        QTest::newRow("stored from out of range is off") << At(23, 0, 0) << 24 << 25 << false << QDateTime();
        // A till of 0 is not above 22, so it is read as 23, and the wait from 22:30 is 30 minutes
        // and one second.
        QTest::newRow("stored till below from: closes an hour after from")
            << At(22, 30, 0) << 22 << 0 << true << At(23, 0, 1);
        QTest::newRow("stored till beyond midnight: closes at midnight")
            << At(23, 30, 0) << 22 << 30 << true << At(0, 0, 1, 1);

        // A skipped hour begins at the change, so an edge in it falls there.
        QTest::newRow("Berlin spring, 2-5 at 0:30: opens at the change")
            << Wall(kBerlinSpring, 0, 30, 1, kBerlin) << 2 << 5 << false << Wall(kBerlinSpring, 3, 0, 2, kBerlin).addSecs(1);
        QTest::newRow("Berlin spring, 2-5 at 4:00: open till 5:00")
            << Wall(kBerlinSpring, 4, 0, 2, kBerlin) << 2 << 5 << true << Wall(kBerlinSpring, 5, 0, 2, kBerlin).addSecs(1);
        QTest::newRow("Berlin spring, 2-5 at 5:30: over, tomorrow's start")
            << Wall(kBerlinSpring, 5, 30, 2, kBerlin) << 2 << 5 << false
            << Wall(kBerlinSpring.addDays(1), 2, 0, 2, kBerlin).addSecs(1);
        // 2:00 does not exist on this day; the instant at which the clock would reach it reads
        // 3:00 at offset 2, only 30 minutes after 1:30 at offset 1.
        QTest::newRow("Berlin spring, 1-2 at 1:30: open till the change")
            << Wall(kBerlinSpring, 1, 30, 1, kBerlin) << 1 << 2 << true << Wall(kBerlinSpring, 3, 0, 2, kBerlin).addSecs(1);
        QTest::newRow("New York spring, 2-5 at 1:00: opens at the change")
            << Wall(kNewYorkSpring, 1, 0, -5, kNewYork) << 2 << 5 << false
            << Wall(kNewYorkSpring, 3, 0, -4, kNewYork).addSecs(1);
        // The start has to be worked out on tomorrow's date: 6:00 at offset -5 is 11:00 UTC and
        // the change is at 7:00 UTC the next day, so the wait is 20 hours and one second.
        QTest::newRow("New York, 2-5 the day before spring: tomorrow's start is the change")
            << Wall(kNewYorkSpring.addDays(-1), 6, 0, -5, kNewYork) << 2 << 5 << false
            << Wall(kNewYorkSpring, 3, 0, -4, kNewYork).addSecs(1);
        // A repeated hour: the window opens at its first pass and, once the
        // clock has read till:00, stays shut through the second.
        QTest::newRow("Berlin autumn, 2-4 at 1:30: opens at the first 2:00")
            << Wall(kBerlinAutumn, 1, 30, 2, kBerlin) << 2 << 4 << false << Wall(kBerlinAutumn, 2, 0, 2, kBerlin).addSecs(1);
        // The clock goes back to 2:00 half an hour later, yet the next start is tomorrow's 1:00:
        // from 0:30 UTC to 0:00 UTC, 23.5 hours and one second.
        QTest::newRow("Berlin autumn, 1-2 at the first 2:30: closed")
            << Wall(kBerlinAutumn, 2, 30, 2, kBerlin) << 1 << 2 << false
            << Wall(kBerlinAutumn.addDays(1), 1, 0, 1, kBerlin).addSecs(1);
        QTest::newRow("Berlin autumn, 2-3 at the second 2:30: open till 3:00")
            << Wall(kBerlinAutumn, 2, 30, 1, kBerlin) << 2 << 3 << true << Wall(kBerlinAutumn, 3, 0, 1, kBerlin).addSecs(1);
        QTest::newRow("New York autumn, 1-4 at 0:30: opens at the first 1:00")
            << Wall(kNewYorkAutumn, 0, 30, -4, kNewYork) << 1 << 4 << false
            << Wall(kNewYorkAutumn, 1, 0, -4, kNewYork).addSecs(1);
        QTest::newRow("New York autumn, 0-1 at the first 1:30: closed")
            << Wall(kNewYorkAutumn, 1, 30, -4, kNewYork) << 0 << 1 << false
            << Wall(kNewYorkAutumn.addDays(1), 0, 0, -5, kNewYork).addSecs(1);
    }

    void window()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(bool, open);
        QFETCH(QDateTime, nextCheck);
        const WindowState state = CheckNightWindow(now, ReadNightHours(from, till));
        QCOMPARE(state.open, open);
        // nextCheckMs is a wait counted from now, in milliseconds; -1 stands for no check due.
        QCOMPARE(state.nextCheckMs, nextCheck.isValid() ? now.msecsTo(nextCheck) : qint64(-1));

        // The program's own clock reads local time: the same in that zone.
        if (now.timeSpec() != Qt::TimeZone)
            return;
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const QByteArray zone = qgetenv("TZ");
        // With TZ set to the row's zone, toLocalTime() yields the same wall clock as a plain local
        // time, which must give the same result as the named zone.
        qputenv("TZ", now.timeZone().id());
        const WindowState local = CheckNightWindow(now.toLocalTime(), ReadNightHours(from, till));
        // TZ is put back, or removed if it was unset, before the comparisons, because a failing
        // QCOMPARE returns from the function at once and would leave the changed zone to later
        // rows.
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        QCOMPARE(local.open, state.open);
        QCOMPARE(local.nextCheckMs, state.nextCheckMs);
    }

    void readHours_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<int>("readFrom");
        QTest::addColumn<int>("readTill");
        QTest::newRow("as stored") << 22 << 24 << 22 << 24;
        QTest::newRow("off") << -1 << 0 << -1 << 0;
        // A from outside 0 to 23 turns the window off, and till is then set to 0 whatever was
        // stored.
        QTest::newRow("from below off") << -7 << 3 << -1 << 0;
        QTest::newRow("from 24") << 24 << 24 << -1 << 0;
        // A till not above from is moved to one hour after it: 5 to 5 becomes 5 to 6, and in the
        // next row 23 to 0 becomes 23 to 24.
        QTest::newRow("till at from") << 5 << 5 << 5 << 6;
        QTest::newRow("till 0") << 23 << 0 << 23 << 24;
        QTest::newRow("till above 24") << 3 << 99 << 3 << 24;
    }

    void readHours()
    {
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(int, readFrom);
        QFETCH(int, readTill);
        const NightHours hours = ReadNightHours(from, till);
        QCOMPARE(hours.from, readFrom);
        QCOMPARE(hours.till, readTill);
    }
};

QTEST_GUILESS_MAIN(TestNightWindow)
#include "tst_nightwindow.moc"
