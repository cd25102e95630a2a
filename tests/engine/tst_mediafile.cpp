/*
 * Checks the pure helper functions of the media namespace: header lengths, file variant choice,
 * server lists and shuffling, request addresses, retry timing and playable progress. Qt Test runs
 * the private slots as separate tests, and a slot whose name ends in _data fills the table whose
 * rows drive the slot of the same base name. Inputs are literals or seeded generators, so runs
 * repeat exactly.
 */
#include "MediaFile.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace media;

class TestMediaFile : public QObject
{
    Q_OBJECT

private slots:
    void headerLengths()
    {
        QCOMPARE((QList<int>{HeaderLength(0), HeaderLength(1), HeaderLength(2), HeaderLength(3)}),
                 (QList<int>{186, 184, 186, 184}));
        QCOMPARE(HeaderLength(4), -1);
        QCOMPARE(HeaderLength(255), -1);
    }

    void variants()
    {
        // Index 0 of sizes and masks describes the full variant, index 1 the low one. The 12 id
        // bytes become 24 lower-case hex digits, with an L appended for low.
        const QByteArray id = QByteArray::fromHex("5F00AB0000000000000000C1");
        const qint64 sizes[2] = {1000, 400};
        const int masks[2] = {0x5, 0x200};
        const Variant full = ChooseVariant(id, false, sizes, masks);
        QCOMPARE(full.fileName, QStringLiteral("5f00ab0000000000000000c1.quill"));
        QCOMPARE(full.mediaSize, 1000);
        QCOMPARE(full.mask, 0x5);
        const Variant low = ChooseVariant(id, true, sizes, masks);
        QCOMPARE(low.fileName, QStringLiteral("5f00ab0000000000000000c1L.quill"));
        QCOMPARE(low.mediaSize, 400);
        QCOMPARE(low.mask, 0x200);
        // A low size of 0 means there is no low variant, so asking for it falls back to the full
        // file name.
        const qint64 noLow[2] = {1000, 0};
        QCOMPARE(ChooseVariant(id, true, noLow, masks).fileName, QStringLiteral("5f00ab0000000000000000c1.quill"));
    }

    void masks_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<int>>("servers");
        QTest::newRow("0 means server 0") << 0 << QList<int>{0};
        QTest::newRow("negative") << -5 << QList<int>{0};
        // 0x205 is 0x200 + 0x4 + 0x1, so bits 9, 2 and 0 give the servers in ascending order.
        QTest::newRow("0x205") << 0x205 << QList<int>{0, 2, 9};
        // Only bits 10 and 11 are set. The mask is not 0, so the fallback to server 0 does not
        // apply and the list stays empty.
        QTest::newRow("bits above 9 ignored") << 0xC00 << QList<int>{};
        QTest::newRow("all") << 0x3FF << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    void masks()
    {
        QFETCH(int, mask);
        QFETCH(QList<int>, servers);
        QCOMPARE(ServersFromMask(mask), servers);
    }

    void shuffleUsesTheGeneratorAsDocumented()
    {
        // n = 1: j = (x * 2) >> 32, so the pair swaps exactly when x < 2^31.
        for (quint32 seed = 1; seed < 40; ++seed) {
            // The probe shares the seed, so its first draw is the one the shuffle will consume.
            QRandomGenerator probe(seed);
            const bool swaps = probe.generate() < 0x80000000u;
            QList<int> servers{3, 5};
            QRandomGenerator random(seed);
            ShuffleServers(servers, random);
            QCOMPARE(servers, swaps ? (QList<int>{5, 3}) : (QList<int>{3, 5}));
        }
        // Seeded shuffles repeat; every order of three appears over many seeds.
        QSet<QList<int>> orders;
        for (quint32 seed = 0; seed < 200; ++seed) {
            QList<int> a{0, 2, 9}, b{0, 2, 9};
            QRandomGenerator ra(seed), rb(seed);
            ShuffleServers(a, ra);
            ShuffleServers(b, rb);
            QCOMPARE(a, b);
            orders.insert(a);
        }
        QCOMPARE(orders.size(), 6);
    }

    void hostsAlternateByPass()
    {
        const QList<int> servers{3, 5};
        QList<int> hosts;
        for (int c = 0; c < 6; ++c)
            hosts << HostNumber(servers, c);
        // Each server owns two hosts, 2 * server and 2 * server + 1; even passes over the list use
        // the first, odd passes the second. Counter 2 starts pass 1, giving 3 * 2 + 1 = 7.
        QCOMPARE(hosts, (QList<int>{6, 10, 7, 11, 6, 10}));
        QCOMPARE(RangeRequestUrl(7, QStringLiteral(".cdn.test/a/b/c/x.quill"), 1234, 2, 3).toString(),
                 QStringLiteral("http://dl7.cdn.test/a/b/c/x.quill?bytes=1234&r=2&f=3&v=32"));
    }

    void retryTiming_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("servers");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("pauseSteps");
        QTest::newRow("first pass") << 0 << 2 << 1000 << 2;
        QTest::newRow("second double pass") << 4 << 2 << 2000 << 4;
        // 20 / (2 * 2) = 5 completed double passes, so the timeout is (5 + 1) * 1000 ms and the
        // pause (5 + 1) * 2 steps.
        QTest::newRow("fifth double pass, reported") << 20 << 2 << 6000 << 12;
        QTest::newRow("pause capped") << 200 << 1 << 20000 << 20;
        QTest::newRow("timeout capped") << 100 << 2 << 20000 << 20;
    }
    void retryTiming()
    {
        QFETCH(int, counter);
        QFETCH(int, servers);
        QFETCH(int, timeoutMs);
        QFETCH(int, pauseSteps);
        QCOMPARE(RequestTimeoutMs(counter, servers), timeoutMs);
        QCOMPARE(RetryPauseSteps(counter, servers), pauseSteps);
        QCOMPARE(RetryIsReported(pauseSteps), pauseSteps > 10);
    }

    void downloadedUpTo()
    {
        // Entries every 1000 bytes, one second apart, time base 1/1000.
        QList<IndexEntry> entries;
        for (int i = 0; i < 10; ++i)
            entries.append({i * 1000, i * 1000});
        // Passed by reference and kept across calls, so the byte counts below must not decrease.
        int start = 0;
        QCOMPARE(DownloadedUpTo(entries, 1, 1000, 500, 20000, 60, start), -1); // too few entries before
        // Entry 5 is the first at or beyond byte 4500; the result is the time of the entry two
        // before it, 3 s.
        QCOMPARE(DownloadedUpTo(entries, 1, 1000, 4500, 20000, 60, start), 3);
        QCOMPARE(start, 5);
        // An entry exactly at the downloaded position does not count as before it: 8 - 2 = 6.
        QCOMPARE(DownloadedUpTo(entries, 1, 1000, 8000, 20000, 60, start), 6);
        QCOMPARE(DownloadedUpTo(entries, 1, 1000, 9500, 20000, 60, start), 60); // past the last entry
        QCOMPARE(DownloadedUpTo(entries, 1, 1000, 20000, 20000, 61, start), 61); // complete
    }
};

QTEST_APPLESS_MAIN(TestMediaFile)
#include "tst_mediafile.moc"
