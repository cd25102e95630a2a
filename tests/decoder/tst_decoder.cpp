// The playback engine on real sound (PulseAudio null sink) with short media
// made at test time; files are complete on disk, so no network is involved.
#include "Config.h"
#include "Database.h"
#include "Decoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>

// Signal spies on the engine record in the engine's threads, possibly before
// the test starts waiting, so waits poll the spy instead of QSignalSpy::wait.

namespace {
const QByteArray kShort = QByteArray::fromHex("5f00000000000000000000d1");  // 6 s, 160x120
const QByteArray kLong = QByteArray::fromHex("5f00000000000000000000d2");   // 40 s, 64x48
const QByteArray kBroken = QByteArray::fromHex("5f00000000000000000000d3");

bool MakeMedia(const QString &path, int seconds, const QString &size, int fps)
{
    return QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        QStringLiteral("testsrc=size=%1:rate=%2").arg(size).arg(fps), "-f", "lavfi",
                                        "-i", "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t",
                                        QString::number(seconds), "-c:v", "mpeg4", "-c:a", "aac", "-movflags",
                                        "+faststart", path})
           == 0;
}

// A ".quill" file around a media stream; returns the media size.
qint64 Wrap(const QString &media, const QString &quill)
{
    QFile in(media), out(quill);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return -1;
    QByteArray header(184, '\0');
    header[0] = 3;
    out.write(header);
    const QByteArray bytes = in.readAll();
    out.write(bytes);
    return bytes.size();
}

struct Position
{
    int seconds;
    bool afterSeek;
};
}

class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.filePath("profile")));
        m_config.reset(new Config);
        const QString folder = m_dir.filePath("course");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(MakeMedia(m_dir.filePath("short.mp4"), 6, "160x120", 25));
        QVERIFY(MakeMedia(m_dir.filePath("long.mp4"), 40, "64x48", 5));
        m_shortSize = Wrap(m_dir.filePath("short.mp4"), folder + "/" + kShort.toHex() + ".quill");
        m_longSize = Wrap(m_dir.filePath("long.mp4"), folder + "/" + kLong.toHex() + ".quill");
        QVERIFY(m_shortSize > 0 && m_longSize > 0);
        m_folder = folder;
    }
    void init()
    {
        m_config->vgpu = false;
        m_config->amono = 0;
        m_config->arate = 0;
        m_config->SetSampleType("Auto");
        m_config->SetAudioDevice("Default Output Device");
        m_positions.clear();
        {
            std::lock_guard<std::mutex> lock(m_deviceLock);
            m_deviceBytesAt.clear();
        }
        m_decoder.reset(new Decoder);
        m_decoder->SetCourse(m_folder, QString(), QByteArray());
        connect(m_decoder.get(), &Decoder::Playing, this,
                [this](int s, bool after) { m_positions.append({s, after}); });
        connect(m_decoder.get(), &Decoder::Paint, this, [this](AVFrame *frame) {
            ++m_paints;
            av_frame_free(&frame);
        });
        m_paints = 0;
        connect(m_decoder.get(), &Decoder::Error, this,
                [](int code, int value) { qWarning("engine error %d (%d)", code, value); });
    }
    void cleanup()
    {
        m_decoder.reset();
        // Reports the old engine queued before it ended still arrive; let them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The sound device consumes in real time, so media time is measured
    // against the sound handed to it, never against the wall clock: a busy
    // machine or a sanitizer build slows everything but this ratio.
    void positionsFollowTheSoundPlayed()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        MeasureDeviceTime();
        Open(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QCOMPARE(started.first().at(1).toInt(), 160);
        QVERIFY(WaitForPosition(5, 60000));
        // Four seconds of media took four seconds of sound, give or take what
        // the player queue holds ahead of the device.
        const double played = DeviceSecondsBetween(1, 5);
        QVERIFY2(played > 4 - kQueueLeadSeconds && played < 4 + kQueueLeadSeconds, qPrintable(QString::number(played)));
        QTRY_VERIFY_WITH_TIMEOUT(m_paints > 50, 20000);
    }

    void doubleRateHalvesTheSoundAndDropsEveryOtherFrame()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        MeasureDeviceTime();
        Open(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        const int builds = m_decoder->GraphBuilds();
        m_decoder->SetRate(2.0);
        QVERIFY(WaitForPosition(5, 60000));
        // Four seconds of media in two seconds of sound; at the normal rate
        // they would take four.
        const double played = DeviceSecondsBetween(1, 5);
        QVERIFY2(played > 2 - kQueueLeadSeconds && played < 2 + kQueueLeadSeconds, qPrintable(QString::number(played)));
        QCOMPARE(m_decoder->TempoCommands(), 1);
        QCOMPARE(m_decoder->GraphBuilds(), builds);
        // 25 fps for about five seconds: roughly half of ~125 frames dropped.
        QVERIFY2(m_decoder->DroppedFrames() >= 45, qPrintable(QString::number(m_decoder->DroppedFrames())));
    }

    void pauseHoldsAndResumeContinues()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        Open(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QVERIFY(WaitForPosition(1, 30000));
        QCOMPARE(m_decoder->TogglePause(0), false);
        // The decoder fills the player queue and then waits; how long that
        // takes depends on the machine, so wait for the reports to settle.
        QVERIFY(WaitUntilSettled([this] { return int(m_positions.size()); }, 60000));
        const int before = m_positions.size();
        QTest::qWait(1500);
        QCOMPARE(m_positions.size(), before);
        QVERIFY(m_decoder->Paused());
        QCOMPARE(m_decoder->TogglePause(-1), true);
        QVERIFY(WaitForPosition(m_positions.last().seconds + 1, 30000));
    }

    void seekWhilePausedShowsOneFrame()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        Open(kLong, m_longSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QVERIFY(WaitForPosition(2, 30000));
        QCOMPARE(m_decoder->TogglePause(0), false);
        QVERIFY(WaitUntilSettled([this] { return m_paints; }, 60000));
        const int paintsBefore = m_paints;
        m_decoder->Seek(20);
        QTRY_VERIFY_WITH_TIMEOUT(m_paints > paintsBefore, 20000);
        QTest::qWait(600);
        QCOMPARE(m_paints, paintsBefore + 1); // one picture, then still paused
        QVERIFY(m_decoder->Paused());
    }

    void endRewindsAndPauses()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        Open(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        m_decoder->SetRate(4.0);
        QTRY_VERIFY_WITH_TIMEOUT(Has(-2), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_decoder->Paused(), 20000);
        // The rewind reports the start again, marked as after a seek.
        QTRY_VERIFY_WITH_TIMEOUT(m_positions.last().seconds == 0 && m_positions.last().afterSeek, 20000);
        QVERIFY(m_decoder->IsOpen());
    }

    void resumeOnlyWithEnoughLeft_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("first");
        QTest::newRow("31 s before the end resumes") << 9 << 9;
        QTest::newRow("20 s before the end starts over") << 20 << 0;
    }
    void resumeOnlyWithEnoughLeft()
    {
        QFETCH(int, saved);
        QFETCH(int, first);
        Open(kLong, m_longSize, saved);
        QTRY_VERIFY_WITH_TIMEOUT(FirstPosition() >= 0, 20000);
        QString seen;
        for (const Position &p : m_positions)
            seen += QString::number(p.seconds) + (p.afterSeek ? "s " : " ");
        QVERIFY2(FirstPosition() == first, qPrintable(seen));
    }

    void seekBeyondWhatIsOnDiskIsOnlyRemembered()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        Open(kLong, m_longSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QVERIFY(WaitForPosition(1, 30000));
        m_decoder->Seek(m_decoder->DownloadedUpTo() + 5);
        QTest::qWait(600);
        for (const Position &p : m_positions)
            QVERIFY(!p.afterSeek);
        // Seeking lands near the target (on a key frame of the picture; the
        // sound of a container chunk may start a little later).
        m_decoder->Seek(25);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_positions.begin(), m_positions.end(),
                                             [](const Position &p) { return p.afterSeek; }),
                                 20000);
        const auto landed = std::find_if(m_positions.begin(), m_positions.end(),
                                         [](const Position &p) { return p.afterSeek; });
        QVERIFY2(landed->seconds >= 20 && landed->seconds <= 26, qPrintable(QString::number(landed->seconds)));
    }

    void audioSettingsShapeTheGraph_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("mono");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("expect");
        QTest::newRow("Int32") << "Int32" << 0 << "Default Output Device" << "sample_fmts=s32:channel_layouts=2c";
        QTest::newRow("mono") << "Auto" << 1 << "Default Output Device" << ":channel_layouts=1c";
        QTest::newRow("unknown device") << "Int16" << 0 << "No Such Device" << "sample_fmts=s16:channel_layouts=2c";
    }
    void audioSettingsShapeTheGraph()
    {
        QFETCH(QString, sample);
        QFETCH(int, mono);
        QFETCH(QString, device);
        QFETCH(QString, expect);
        m_config->SetSampleType(sample);
        m_config->amono = mono;
        m_config->SetAudioDevice(device);
        Open(kShort, m_shortSize);
        // It plays. Listing the devices probes every ALSA plugin, which under
        // ThreadSanitizer on a busy machine takes tens of seconds.
        QVERIFY(WaitForPosition(1, 60000));
        QVERIFY2(m_decoder->AudioFormatArgs().contains(expect), qPrintable(m_decoder->AudioFormatArgs()));
        QVERIFY(m_decoder->AudioSourceArgs().contains("channel_layout=0x3:"));
    }

    void refusedDeviceFormatEndsWithCode4()
    {
        m_config->arate = 10000000; // no sound server plays ten million samples a second
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        Open(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 20000);
        QCOMPARE(errors.first().at(0).toInt(), 4);
        QVERIFY(errors.first().at(1).toInt() != 0);
        QTest::qWait(300);
        QCOMPARE(errors.size(), 1);
    }

    void brokenFilesReportOnce_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<int>>("codes");
        QByteArray valid;
        {
            QFile f(m_dir.filePath("short.mp4"));
            if (f.open(QIODevice::ReadOnly))
                valid = f.readAll();
        }
        QByteArray noise(20000, 0);
        QRandomGenerator random(5);
        for (char &c : noise)
            c = char(random.bounded(256));
        QTest::newRow("random bytes") << noise << QList<int>{602};
        QTest::newRow("empty stream") << QByteArray() << QList<int>{602};
    }
    void brokenFilesReportOnce()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<int>, codes);
        QFile out(m_folder + "/" + kBroken.toHex() + ".quill");
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray header(184, '\0');
        header[0] = 3;
        out.write(header + stream);
        out.close();
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        Open(kBroken, stream.size());
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 20000);
        QVERIFY2(codes.contains(errors.first().at(0).toInt()), qPrintable(errors.first().at(0).toString()));
        QTest::qWait(300);
        QCOMPARE(errors.size(), 1);
        // A new item opens normally after the error.
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        Open(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
    }

    void truncatedFilePlaysWhatItHas()
    {
        QFile in(m_dir.filePath("short.mp4"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray stream = in.readAll().left(int(m_shortSize / 3));
        QFile out(m_folder + "/" + kBroken.toHex() + ".quill");
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray(1, 3) + QByteArray(183, 0) + stream);
        out.close();
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        Open(kBroken, stream.size());
        QTRY_VERIFY_WITH_TIMEOUT(Has(-2), 20000);
        QCOMPARE(errors.size(), 0);
    }

    void stopWhileWaitingForDataReportsNothing()
    {
        // Nothing on disk and no server to ask: the opening waits.
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        QSignalSpy loading(m_decoder.get(), &Decoder::Loading);
        MediaItem item;
        item.id = QByteArray::fromHex("5f00000000000000000000d9");
        item.sizes[0] = 100000;
        m_decoder->Open(item, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!loading.isEmpty(), 20000);
        m_decoder->Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_decoder->PendingOpens(), 0, 20000);
        QTest::qWait(200);
        QCOMPARE(errors.size(), 0);
    }

private:
    void Open(const QByteArray &id, qint64 size, int resume = 0)
    {
        MediaItem item;
        item.id = id;
        item.sizes[0] = size;
        item.masks[0] = 1;
        m_decoder->Open(item, resume);
    }
    // Mono 16-bit sound at a fixed rate, so that bytes turn into seconds; each
    // position report notes how much sound the device had taken by then.
    void MeasureDeviceTime()
    {
        m_config->amono = 1;
        m_config->arate = kDeviceRate;
        m_config->SetSampleType("Int16");
        m_deviceBytes = std::make_shared<std::atomic<qint64>>(0);
        auto bytes = m_deviceBytes;
        m_decoder->SetSoundTap([bytes](const char *, int size) { *bytes += size; });
        connect(
            m_decoder.get(), &Decoder::Playing, this,
            [this, bytes](int seconds, bool) {
                std::lock_guard<std::mutex> lock(m_deviceLock);
                if (!m_deviceBytesAt.contains(seconds))
                    m_deviceBytesAt.insert(seconds, bytes->load());
            },
            Qt::DirectConnection);
    }
    double DeviceSecondsBetween(int from, int to)
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        if (!m_deviceBytesAt.contains(from) || !m_deviceBytesAt.contains(to))
            return -1;
        return double(m_deviceBytesAt.value(to) - m_deviceBytesAt.value(from)) / (kDeviceRate * 2);
    }

    bool WaitForPosition(int seconds, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (Has(seconds))
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    // True once the count stayed the same for a second (a playing item
    // reports a position every second and paints many pictures).
    bool WaitUntilSettled(const std::function<int()> &count, int timeoutMs)
    {
        QElapsedTimer t, quiet;
        t.start();
        quiet.start();
        int seen = count();
        while (t.elapsed() < timeoutMs) {
            QTest::qWait(50);
            if (count() != seen) {
                seen = count();
                quiet.restart();
            } else if (quiet.elapsed() >= 1000) {
                return true;
            }
        }
        return false;
    }
    bool Has(int seconds) const
    {
        return std::any_of(m_positions.begin(), m_positions.end(), [&](const Position &p) { return p.seconds == seconds; });
    }
    int FirstPosition() const
    {
        for (const Position &p : m_positions)
            if (p.seconds >= 0)
                return p.seconds;
        return -1;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    qint64 m_shortSize = 0, m_longSize = 0;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<Decoder> m_decoder;
    QList<Position> m_positions;
    int m_paints = 0;
    std::shared_ptr<std::atomic<qint64>> m_deviceBytes;
    std::mutex m_deviceLock;
    QHash<int, qint64> m_deviceBytesAt; // guarded by m_deviceLock

    static constexpr int kDeviceRate = 48000;
    // The player queue holds up to 31 frames ahead of the device; with sound
    // frames of about 20 ms that is well under this much.
    static constexpr double kQueueLeadSeconds = 0.75;
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
