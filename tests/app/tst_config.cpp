/*
 * Checks how Config loads its fields from the configs table and saves them back. A Config reads
 * the table while it is constructed, so a test stores its rows first and creates the object
 * afterwards. Store and Stored reach the same table with plain SQL on the default connection,
 * which shows what is really in the row independently of Config. Every test starts on a new
 * database made by init.
 */
#include "Config.h"
#include "Database.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The value is bound as bytes, so a row can hold text that is no valid number, just as a damaged
// setting would.
void Store(const QString &key, const QByteArray &value)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    QVERIFY(query.exec());
}

// A failed query and an absent row both give "<missing>", which can't be mistaken for a row with
// an empty value.
QByteArray Stored(const QString &key)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT val FROM configs WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return "<missing>";
    return query.value(0).toByteArray();
}
}

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so no row sees what an
    // earlier one stored. Replacing the pointer deletes the previous folder.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(OpenDatabase(m_dir->path()));
    }

    void defaultsOnEmptyTable()
    {
        Config c;
        // Constructing a Config makes it the one that Get() returns.
        QCOMPARE(&Config::Get(), &c);
        QCOMPARE(c.vgpu.load(), false);
        QCOMPARE(c.vlow.load(), false);
        QCOMPARE(c.ppause.load(), false);
        QCOMPARE(c.pcont.load(), true);
        QCOMPARE(c.pratea.load(), false);
        QCOMPARE(c.ltr.load(), false);
        QCOMPARE(c.prate.load(), 5);
        QCOMPARE(c.pgain.load(), 50);
        QCOMPARE(c.vquality.load(), 1);
        QCOMPARE(c.pcache.load(), 2);
        QCOMPARE(c.dlfrom.load(), -1);
        QCOMPARE(c.dltill.load(), 0);
        QCOMPARE(c.arate.load(), 0);
        QCOMPARE(c.amono.load(), 0);
        QCOMPARE(c.aamp.load(), 0);
        QCOMPARE(c.AudioDevice(), QStringLiteral("Default Output Device"));
        QCOMPARE(c.SampleType(), QStringLiteral("Auto"));
        QCOMPARE(c.plang, QString());
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("loaded");

        // Allowed values of vquality are 1 to 3 and of pcache 1 to 100; a number outside moves to
        // the nearer end.
        QTest::newRow("vquality 0 clamps up") << "vquality" << QByteArray("0") << 1;
        QTest::newRow("vquality 7 clamps down") << "vquality" << QByteArray("7") << 3;
        QTest::newRow("vquality 2 kept") << "vquality" << QByteArray("2") << 2;
        QTest::newRow("pcache 0 clamps up") << "pcache" << QByteArray("0") << 1;
        QTest::newRow("pcache 500 clamps down") << "pcache" << QByteArray("500") << 100;
        QTest::newRow("prate not clamped") << "prate" << QByteArray("99") << 99;
        QTest::newRow("dlfrom negative") << "dlfrom" << QByteArray("-1") << -1;
        // An unreadable number becomes 0, not the default: pgain would be 50 with no row at all.
        // "1.5" is no whole number either, so it gives 0 and not 1.
        QTest::newRow("garbage reads 0") << "pgain" << QByteArray("loud") << 0;
        QTest::newRow("fraction reads 0") << "aamp" << QByteArray("1.5") << 0;
        // Any number but 0 switches a flag on, so 7 arrives here as 1. Text that is no number
        // reads as 0 and therefore as off.
        QTest::newRow("flag on") << "ppause" << QByteArray("7") << 1;
        QTest::newRow("flag off") << "pcont" << QByteArray("0") << 0;
        QTest::newRow("flag garbage is off") << "vgpu" << QByteArray("yes") << 0;
    }
    void storedValues()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(int, loaded);
        Store(key, stored);
        // A key that Config doesn't know must not disturb the loading of the others.
        Store(QStringLiteral("unknown"), "12");
        Config c;
        // Flags turn into 0 or 1 here, so one int column serves all rows. A new data row needs its
        // key in this map: value() returns 0 for an absent key, which would let a row expecting 0
        // pass untested.
        const QMap<QString, int> values{
            {"vquality", c.vquality}, {"pcache", c.pcache}, {"prate", c.prate}, {"dlfrom", c.dlfrom},
            {"pgain", c.pgain},       {"aamp", c.aamp},     {"ppause", c.ppause}, {"pcont", c.pcont},
            {"vgpu", c.vgpu},
        };
        QCOMPARE(values.value(key), loaded);
        // Clamping does not rewrite the stored row.
        QCOMPARE(Stored(key), stored);
    }

    void savesAndReloads()
    {
        // Umlaut, dash and Arabic letters show that the name survives the way through UTF-8.
        const QString device = QStringLiteral("Lautsprecher – Büro «صوت»");
        {
            // The block ends this Config before the next one is built, so the second can know the
            // values only from the table.
            Config c;
            c.SetAudioDevice(device);
            c.SetSampleType(QStringLiteral("Int16"));
            c.SetLanguage(QStringLiteral("Farsi"));
            // A number takes two steps, setting the field and then saving it, while the text
            // setters above do both.
            c.prate = 9;
            QVERIFY(c.SaveInt(QStringLiteral("prate"), c.prate));
            c.dlfrom = -1;
            QVERIFY(c.SaveInt(QStringLiteral("dlfrom"), c.dlfrom));
        }
        QCOMPARE(Stored(QStringLiteral("adevice")), device.toUtf8());
        QCOMPARE(Stored(QStringLiteral("prate")), QByteArray("9"));
        QCOMPARE(Stored(QStringLiteral("dlfrom")), QByteArray("-1"));
        Config again;
        QCOMPARE(again.AudioDevice(), device);
        QCOMPARE(again.SampleType(), QStringLiteral("Int16"));
        QCOMPARE(again.plang, QStringLiteral("Farsi"));
        QCOMPARE(again.prate.load(), 9);
        QCOMPARE(again.dlfrom.load(), -1);
    }

    void textsReadWhileWritten()
    {
        // An engine thread reads the device name while the settings screen
        // changes it: each read is one of the written values, never torn.
        Config c;
        const QString a = QStringLiteral("Device A"), b = QStringLiteral("Другое устройство B");
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        QThread *reader = QThread::create([&] {
            while (!stop) {
                const QString name = c.AudioDevice();
                // The default name is allowed too, as the reader may run before the first write.
                if (name != a && name != b && name != QLatin1String(Config::kDefaultDevice))
                    ++bad;
            }
        });
        reader->start();
        // Starts with b and alternates. Only this thread writes, which also keeps the database
        // connection on the thread that opened it.
        for (int i = 0; i < 200; ++i)
            c.SetAudioDevice(i % 2 ? a : b);
        // The order matters: the lambda uses locals by reference and a running QThread must not be
        // deleted, so the loop is told to stop and waited for first.
        stop = true;
        reader->wait();
        delete reader;
        QCOMPARE(bad.load(), 0);
    }

    void failedSaveKeepsField()
    {
        Config c;
        // The table goes after Config has loaded, so that only the save can fail. The field keeps
        // 80 although nothing was stored.
        QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TABLE configs")));
        c.pgain = 80;
        QVERIFY(!c.SaveInt(QStringLiteral("pgain"), c.pgain));
        QCOMPARE(c.pgain.load(), 80);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
