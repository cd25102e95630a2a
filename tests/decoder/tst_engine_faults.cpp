// Stops and queued opens, pauses while opening, files without sound, positions,
// the end of media and absurd streams, each shown on real sound
// (PulseAudio null sink) with short media made at test time.
#include "Config.h"
#include "Database.h"
#include "Decoder.h"
#include "PictureClock.h"
#include "StreamValues.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <mutex>

// Signal spies on the engine record in the engine's threads, possibly before
// the test starts waiting, so waits poll the spy instead of QSignalSpy::wait.

namespace {
const QByteArray kShort = QByteArray::fromHex("5f00000000000000000000f1");  // 6 s, sound and picture
const QByteArray kFar = QByteArray::fromHex("5f00000000000000000000f2");    // starts 4294967294 s in
const QByteArray kKeyed = QByteArray::fromHex("5f00000000000000000000f3");  // 20 s, every picture a key frame
const QByteArray kAbsurd = QByteArray::fromHex("5f00000000000000000000f4"); // parameters nothing can hold
const QByteArray kSilent = QByteArray::fromHex("5f00000000000000000000f5"); // 8 s of pictures, no sound
const QByteArray kStalled = QByteArray::fromHex("5f00000000000000000000f9"); // nothing on disk, no server

bool Ffmpeg(const QStringList &arguments)
{
    return QProcess::execute("ffmpeg", QStringList{"-loglevel", "error", "-y"} + arguments) == 0;
}

// A ".quill" file around a media stream; returns the media size.
qint64 Wrap(const QByteArray &stream, const QString &quill)
{
    QFile out(quill);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray header(184, '\0');
    header[0] = 3;
    out.write(header + stream);
    return stream.size();
}

// A PCM WAV file of 16-bit samples whose header claims any rate and channel count.
QByteArray Wav(quint32 rate, quint16 channels, int dataBytes)
{
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << channels << rate << quint32(rate * channels * 2) << quint16(channels * 2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(dataBytes);
    return wav + QByteArray(dataBytes, '\x11');
}

// What the kernel says of this process, in kB ("VmRSS", "VmHWM").
qint64 MemoryKb(const QByteArray &key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

class TestEngineFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.filePath("profile")));
        m_config.reset(new Config);
        m_folder = m_dir.filePath("course");
        QVERIFY(QDir().mkpath(m_folder));
        const QString media = m_dir.filePath("short.mp4");
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", "6", "-c:v", "mpeg4", "-c:a",
                        "aac", "-movflags", "+faststart", media}));
        m_shortSize = Wrap(ReadAll(media), Path(kShort));
        QVERIFY(m_shortSize > 0);
        // Whole seconds past 2^32 - 2: cut to 32 bits they read -2, then -1.
        const QString far = m_dir.filePath("far.mkv");
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100", "-t", "4", "-c:v", "mpeg4", "-c:a", "aac",
                        "-output_ts_offset", "4294967294", far}));
        m_farSize = Wrap(ReadAll(far), Path(kFar));
        QVERIFY(m_farSize > 0);
        // Few frames a second: the last second fits in the player's queue.
        const QString keyed = m_dir.filePath("keyed.mp4");
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=8000", "-ac", "1", "-t", "20", "-g", "1", "-c:v", "mpeg4",
                        "-c:a", "aac", "-movflags", "+faststart", keyed}));
        m_keyedSize = Wrap(ReadAll(keyed), Path(kKeyed));
        QVERIFY(m_keyedSize > 0);
        const QString silent = m_dir.filePath("silent.mp4");
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "8", "-g", "10", "-c:v", "mpeg4",
                        "-an", "-movflags", "+faststart", silent}));
        m_silentSize = Wrap(ReadAll(silent), Path(kSilent));
        QVERIFY(m_silentSize > 0);
    }
    void init()
    {
        m_config->vgpu = false;
        m_config->amono = 0;
        m_config->arate = 0;
        m_config->SetSampleType("Auto");
        m_config->SetAudioDevice("Default Output Device");
        m_positions.clear();
        m_paints.clear();
        {
            std::lock_guard<std::mutex> lock(m_eventLock);
            m_events.clear();
        }
        m_decoder.reset(new Decoder);
        m_decoder->SetCourse(m_folder, QString(), QByteArray());
        m_soundBytes = 0;
        m_decoder->SetSoundTap([this](const char *, int size) { m_soundBytes += size; });
        connect(m_decoder.get(), &Decoder::Playing, this, [this](int s, bool after) { m_positions.append({s, after}); });
        m_paintConnection = connect(m_decoder.get(), &Decoder::Paint, this, [this](AVFrame *frame) {
            m_paints.append(frame->pts);
            av_frame_free(&frame);
        });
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

    // A stop cancels every open queued before it, not only the running one.
    void stopCancelsTheOpensQueuedBeforeIt()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        QSignalSpy loading(m_decoder.get(), &Decoder::Loading);
        OpenItem(kStalled, 100000);
        QTRY_VERIFY_WITH_TIMEOUT(!loading.isEmpty(), 10000); // the first job waits for data
        OpenItem(kShort, m_shortSize);
        m_decoder->Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_decoder->PendingOpens(), 0, 20000);
        QTest::qWait(500);
        QCOMPARE(started.size(), 0);
        QCOMPARE(errors.size(), 0);
        QVERIFY(!m_decoder->IsOpen());
        QVERIFY(!m_decoder->Opening());
        QVERIFY(!m_decoder->Paused());

        // An open after the stop runs.
        OpenItem(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
    }

    // Switching from an item that waits for data: stop, then open the other.
    void switchingAwayFromAStalledOpenStartsTheNextItem()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        QSignalSpy loading(m_decoder.get(), &Decoder::Loading);
        OpenItem(kStalled, 100000);
        QTRY_VERIFY_WITH_TIMEOUT(!loading.isEmpty(), 10000);
        m_decoder->Stop(false);
        OpenItem(kShort, m_shortSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QCOMPARE(started.first().at(0).value<MediaItem>().id, kShort);
        QVERIFY(WaitForPosition(1, 20000));
        QCOMPARE(m_decoder->PendingOpens(), 1); // the one playing
        QCOMPARE(errors.size(), 0);
    }

    void wholeSecondsStayInRange_data()
    {
        QTest::addColumn<qint64>("timestamp");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("seconds");
        QTest::newRow("plain") << qint64(90000 * 7 + 5) << 1 << 90000 << 7;
        QTest::newRow("negative") << qint64(-2000) << 1 << 1000 << 0;
        QTest::newRow("just below zero") << qint64(-1) << 1 << 1000 << 0;
        QTest::newRow("no timestamp") << qint64(AV_NOPTS_VALUE) << 1 << 1000 << 0;
        QTest::newRow("reads -2 in 32 bits") << qint64(4294967294000) << 1 << 1000 << INT_MAX;
        QTest::newRow("product beyond 64 bits") << qint64(INT64_MAX / 2) << 1000 << 1 << INT_MAX;
        QTest::newRow("largest int") << qint64(INT_MAX) << 1 << 1 << INT_MAX;
        QTest::newRow("no time base") << qint64(5000) << 1 << 0 << 0;
    }
    void wholeSecondsStayInRange()
    {
        QFETCH(qint64, timestamp);
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(int, seconds);
        QCOMPARE(WholeSeconds(timestamp, AVRational{num, den}), seconds);
    }

    // Positions of a file far beyond what an int holds never read as
    // "opening" or "end of media": only the job's own -1 and the real end.
    void farTimestampsNeverReadAsOpeningOrEnd()
    {
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        OpenItem(kFar, m_farSize);
        QTRY_VERIFY_WITH_TIMEOUT(Has(-2), 30000);
        QTest::qWait(1000); // the rewind to the start must not end it again
        QCOMPARE(m_positions.first().seconds, -1);
        int reports = 0;
        QString seen;
        for (int i = 1; i < m_positions.size() && m_positions[i].seconds != -2; ++i, ++reports) {
            seen += QString::number(m_positions[i].seconds) + " ";
            QVERIFY2(m_positions[i].seconds >= 0, qPrintable(seen));
        }
        QVERIFY2(reports > 0, "no position before the end");
        for (const Position &p : m_positions) seen += QString::number(p.seconds) + (p.afterSeek ? "s " : " ");
        QVERIFY2(std::count_if(m_positions.begin(), m_positions.end(), [](const Position &p) { return p.seconds == -2; }) == 1, qPrintable(seen));
        QCOMPARE(errors.size(), 0);
    }

    // A seek asked for while the last frames play is not undone by the end.
    void seekWhileDrainingWinsOverTheEnd()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        OpenItem(kKeyed, m_keyedSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QVERIFY(WaitForPosition(1, 20000));
        QCOMPARE(m_decoder->TogglePause(0), false);
        // Paused, the rest after 19 s is read into the queue and the end waits for it to play.
        m_decoder->Seek(19);
        QTRY_VERIFY_WITH_TIMEOUT(m_decoder->Draining(), 20000);
        m_positions.clear();
        m_decoder->Seek(5);
        QTRY_VERIFY_WITH_TIMEOUT(!m_decoder->Draining(), 20000);
        QTest::qWait(300);
        QVERIFY(!Has(-2));
        QVERIFY(m_decoder->Paused()); // as the user left it
        QCOMPARE(m_decoder->TogglePause(1), true);
        QVERIFY(WaitForPosition(7, 20000));
        QString seen;
        for (const Position &p : m_positions)
            seen += QString::number(p.seconds) + (p.afterSeek ? "s " : " ");
        QVERIFY2(!Has(-2), qPrintable(seen));
        QVERIFY2(!m_positions.isEmpty() && m_positions.first().afterSeek && m_positions.first().seconds >= 4
                     && m_positions.first().seconds <= 5,
                 qPrintable(seen));
    }

    // A pause given before the first picture holds once the item is open.
    void pauseWhileOpeningHolds()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        OpenItem(kShort, m_shortSize);
        QCOMPARE(m_decoder->TogglePause(0), false);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_decoder->Paused(), 5000);
        QTest::qWait(500); // the decoder fills the queue and waits
        const int before = m_positions.size();
        QTest::qWait(1500);
        QCOMPARE(m_positions.size(), before);
        QVERIFY(m_decoder->Paused());
        QCOMPARE(m_soundBytes.load(), qint64(0));
        QVERIFY(!Has(2)); // no more than the queue ahead of the start
        QCOMPARE(m_decoder->TogglePause(-1), true);
        QVERIFY(WaitForPosition(3, 20000));
        QVERIFY(m_soundBytes.load() > 0);
    }

    // Toggling twice while opening plays as usual.
    void pauseAndResumeWhileOpeningPlays()
    {
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        OpenItem(kShort, m_shortSize);
        QCOMPARE(m_decoder->TogglePause(0), false);
        QCOMPARE(m_decoder->TogglePause(-1), true);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QVERIFY(WaitForPosition(2, 20000));
        QVERIFY(!m_decoder->Paused());
    }

    void absurdStreamsAreRefusedAtOnce_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("code");
        QTest::newRow("1040195392 Hz") << Wav(1040195392, 1, 131) << 659;
        QTest::newRow("3 Hz") << Wav(3, 1, 131) << 659;
        QTest::newRow("65 channels") << Wav(8000, 65, 130 * 40) << 659;
        const QString mkv = m_dir.filePath("3hz.mkv");
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=1:sample_rate=8000", "-t", "2", "-ar", "3", "-c:a",
                        "pcm_s16le", mkv}));
        QTest::newRow("3 Hz in Matroska") << ReadAll(mkv) << 659;
        const int width = 16385, height = 16;
        const QByteArray y4m = QByteArray("YUV4MPEG2 W") + QByteArray::number(width) + " H"
                               + QByteArray::number(height) + " F25:1 Ip A1:1 C420jpeg\nFRAME\n"
                               + QByteArray(width * height * 3 / 2, '\x40');
        QTest::newRow("picture 16385 wide") << y4m << 632;
    }
    // Rates, channel counts and picture sizes that no decoder, filter or
    // output can hold end the item with one error, quickly and in little memory.
    void absurdStreamsAreRefusedAtOnce()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, code);
        const qint64 size = Wrap(stream, Path(kAbsurd));
        QVERIFY(size > 0);
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        // Restart the kernel's peak count so that it measures this item alone.
        QFile clear("/proc/self/clear_refs");
        QVERIFY(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
        clear.close();
        const qint64 before = MemoryKb("VmRSS");
        OpenItem(kAbsurd, size);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 20000);
        QCOMPARE(errors.first().at(0).toInt(), code);
        QCOMPARE(errors.first().at(1).toInt(), AVERROR(EINVAL));
        const qint64 grown = MemoryKb("VmHWM") - before;
        QVERIFY2(before > 0 && grown < 200 * 1024, qPrintable(QString::number(grown) + " kB"));
        QTRY_COMPARE_WITH_TIMEOUT(m_decoder->PendingOpens(), 0, 10000);
        QTest::qWait(200);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(started.size(), 0);
    }

    void pictureClockTimesByTimestamps()
    {
        using namespace std::chrono;
        const PictureClock::Clock::time_point t0{};
        PictureClock clock;
        QCOMPARE(clock.Due(3.0, 1.0, t0), t0); // the first picture anchors
        QCOMPARE(clock.Due(3.1, 1.0, t0), t0 + milliseconds(100));
        QCOMPARE(clock.Due(4.0, 1.0, t0 + milliseconds(200)), t0 + seconds(1));
        // A new rate counts from the picture where it arrives.
        QCOMPARE(clock.Due(5.0, 2.0, t0 + seconds(1)), t0 + seconds(2));
        QCOMPARE(clock.Due(6.0, 2.0, t0 + seconds(1)), t0 + milliseconds(2500));
        // Far behind: go on from now rather than rush.
        QCOMPARE(clock.Due(6.1, 2.0, t0 + seconds(10)), t0 + seconds(10));
        QCOMPARE(clock.Due(6.3, 2.0, t0 + seconds(10)), t0 + milliseconds(10100));
        // Back in time, or a jump ahead: a new anchor.
        QCOMPARE(clock.Due(1.0, 2.0, t0 + seconds(11)), t0 + seconds(11));
        QCOMPARE(clock.Due(20.0, 2.0, t0 + seconds(11)), t0 + seconds(11));
        clock.Reset();
        QCOMPARE(clock.Due(20.5, 1.0, t0 + seconds(12)), t0 + seconds(12));
        QCOMPARE(clock.Due(21.0, 1.0, t0 + seconds(12)), t0 + milliseconds(12500));
    }

    // An item without sound shows its pictures at their own pace, reports its
    // positions from them, and ends once, then waits paused without load.
    void picturesWithoutSoundPlayAtTheirOwnPace()
    {
        RecordInEngineThreads();
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        OpenItem(kSilent, m_silentSize);
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        QCOMPARE(started.first().at(1).toInt(), 160);
        QCOMPARE(started.first().at(2).toInt(), 120);
        QTRY_VERIFY_WITH_TIMEOUT(Report(Events(), -2) >= 0, 60000);
        QTest::qWait(1500); // the rewind refills the queue, then all waits
        const double cpuBefore = CpuSeconds();
        QTest::qWait(1500);
        const double cpu = CpuSeconds() - cpuBefore;
        const std::vector<Event> events = Events();
        QString seen;
        for (const Event &e : events)
            seen += e.position == kPainted ? QString(".") : QString(" %1%2 ").arg(e.position).arg(e.afterSeek ? "s" : "");
        // Ten pictures to each reported second (fewer when late ones are dropped),
        // and shown no faster than their times.
        const int first = Report(events, 1), last = Report(events, 5);
        QVERIFY2(first > 0 && last > first, qPrintable(seen));
        const int pictures = Paints({events.begin() + first, events.begin() + last});
        QVERIFY2(pictures >= 20 && pictures <= 40, qPrintable(seen));
        const auto shownIn = events[last].at - events[first].at;
        QVERIFY2(shownIn > std::chrono::milliseconds(3400), qPrintable(seen));
        // The end once, then the start again, paused.
        const int end = Report(events, -2);
        QVERIFY2(end > last && Report(events, -2, end + 1) < 0, qPrintable(seen));
        QVERIFY2(Report(events, 7) > 0 && Report(events, 7) < end, qPrintable(seen));
        // The picture of the start after the last report, and nothing more.
        QVERIFY2(events.size() >= 2 && events[events.size() - 2].position == 0 && events[events.size() - 2].afterSeek
                     && events.back().position == kPainted,
                 qPrintable(seen));
        QVERIFY(m_decoder->Paused());
        QVERIFY(m_decoder->IsOpen());
        QVERIFY2(cpu < 0.5, qPrintable(QString::number(cpu))); // a third of one processor
    }

    // Pause, seek and rate work on an item without sound as on any other.
    void picturesWithoutSoundPauseSeekAndChangeRate()
    {
        RecordInEngineThreads();
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        OpenItem(kSilent, m_silentSize);
        QTRY_VERIFY_WITH_TIMEOUT(Report(Events(), 1) >= 0, 20000);
        QCOMPARE(m_decoder->TogglePause(0), false);
        QTest::qWait(300); // a picture in hand may still go out
        const int paused = Paints(Events());
        QTest::qWait(1000);
        QCOMPARE(Paints(Events()), paused);
        QVERIFY(m_decoder->Paused());

        // Pictures decoded before a rate change are already queued; after a
        // seek all are thinned for the new rate.
        m_decoder->SetRate(2.0);
        m_decoder->Seek(2);
        QTRY_COMPARE_WITH_TIMEOUT(Paints(Events()), paused + 1, 10000); // the picture at the new place
        QTest::qWait(500);
        std::vector<Event> events = Events();
        QCOMPARE(Paints(events), paused + 1);
        const int landed = int(events.size()) - 2;
        QVERIFY(events[landed].position == 2 && events[landed].afterSeek);
        QVERIFY(m_decoder->Paused());

        QCOMPARE(m_decoder->TogglePause(-1), true);
        QTRY_VERIFY_WITH_TIMEOUT(Report(Events(), 7, landed) >= 0, 20000);
        events = Events();
        QString seen;
        for (const Event &e : events)
            seen += e.position == kPainted ? QString(".") : QString(" %1%2 ").arg(e.position).arg(e.afterSeek ? "s" : "");
        // At twice the rate every other picture is left out, and four seconds
        // of pictures take at least about two.
        const int from = Report(events, 3, landed), to = Report(events, 7, landed);
        const int pictures = Paints({events.begin() + from, events.begin() + to});
        QVERIFY2(pictures >= 10 && pictures <= 22, qPrintable(seen));
        QVERIFY2(events[to].at - events[from].at > std::chrono::milliseconds(1500), qPrintable(seen));
    }

private:
    struct Position
    {
        int seconds;
        bool afterSeek;
    };

    QString Path(const QByteArray &id) const { return m_folder + "/" + id.toHex() + ".quill"; }
    void OpenItem(const QByteArray &id, qint64 size, int resume = 0)
    {
        MediaItem item;
        item.id = id;
        item.sizes[0] = size;
        item.masks[0] = 1;
        m_decoder->Open(item, resume);
    }
    bool Has(int seconds) const
    {
        return std::any_of(m_positions.begin(), m_positions.end(), [&](const Position &p) { return p.seconds == seconds; });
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

    QTemporaryDir m_dir;
    QString m_folder;
    qint64 m_shortSize = 0, m_farSize = 0, m_keyedSize = 0, m_silentSize = 0;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<Decoder> m_decoder;
    QList<Position> m_positions;
    QList<int64_t> m_paints; // timestamps of the pictures painted
    std::atomic<qint64> m_soundBytes{0}; // handed to the device
    QMetaObject::Connection m_paintConnection;

    // What the engine's threads did, in their order, stamped as they did it.
    struct Event
    {
        int position; // a Playing report, or kPainted for a picture
        bool afterSeek;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr int kPainted = INT_MIN;
    std::mutex m_eventLock;
    std::vector<Event> m_events; // guarded by m_eventLock

    // Records reports and pictures in the engine's threads, as they happen.
    void RecordInEngineThreads()
    {
        disconnect(m_paintConnection);
        auto record = [this](int position, bool afterSeek) {
            std::lock_guard<std::mutex> lock(m_eventLock);
            m_events.push_back({position, afterSeek, std::chrono::steady_clock::now()});
        };
        connect(m_decoder.get(), &Decoder::Paint, m_decoder.get(), [record](AVFrame *frame) {
            record(kPainted, false);
            av_frame_free(&frame);
        }, Qt::DirectConnection);
        connect(m_decoder.get(), &Decoder::Playing, m_decoder.get(), record, Qt::DirectConnection);
    }
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        return m_events;
    }
    int Paints(const std::vector<Event> &events)
    {
        return int(std::count_if(events.begin(), events.end(), [](const Event &e) { return e.position == kPainted; }));
    }
    // The index of the first report of that second after index from, or -1.
    static int Report(const std::vector<Event> &events, int seconds, int from = 0)
    {
        for (int i = from; i < int(events.size()); ++i)
            if (events[i].position == seconds)
                return i;
        return -1;
    }
};

QTEST_GUILESS_MAIN(TestEngineFaults)
#include "tst_engine_faults.moc"
