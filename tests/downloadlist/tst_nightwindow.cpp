// The night window: when it is open and when it must be checked again.
#include "NightWindow.h"

#include <QtTest>

namespace {
const QDate kDay(2026, 3, 10);
QDateTime At(int h, int m, int s, int dayOffset = 0)
{
    return QDateTime(kDay.addDays(dayOffset), QTime(h, m, s));
}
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

        QTest::newRow("22-24 at 21:59: opens one second after 22:00")
            << At(21, 59, 0) << 22 << 24 << false << At(22, 0, 1);
        QTest::newRow("22-24 at 22:00:00: open until one second after midnight")
            << At(22, 0, 0) << 22 << 24 << true << At(0, 0, 1, 1);
        QTest::newRow("22-24 at 23:59:59: still open")
            << At(23, 59, 59) << 22 << 24 << true << At(0, 0, 1, 1);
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
        QTest::newRow("stored till below from: closes an hour after from")
            << At(22, 30, 0) << 22 << 0 << true << At(23, 0, 1);
        QTest::newRow("stored till beyond midnight: closes at midnight")
            << At(23, 30, 0) << 22 << 30 << true << At(0, 0, 1, 1);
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
        QCOMPARE(state.nextCheckMs, nextCheck.isValid() ? now.msecsTo(nextCheck) : qint64(-1));
    }

    void readHours_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<int>("readFrom");
        QTest::addColumn<int>("readTill");
        QTest::newRow("as stored") << 22 << 24 << 22 << 24;
        QTest::newRow("off") << -1 << 0 << -1 << 0;
        QTest::newRow("from below off") << -7 << 3 << -1 << 0;
        QTest::newRow("from 24") << 24 << 24 << -1 << 0;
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
