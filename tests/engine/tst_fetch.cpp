// The streaming fetch against the real devserver on loopback: the player's
// content hosts are reached through the devserver used as HTTP proxy.
#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "FetchHarness.h"
#include "HttpClient.h"
#include "LinuxPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {
// Stalls that a stop or a seek must cut short; far longer than any wait the
// machine itself causes.
constexpr int kServerStallMs = 120000;
// The helpers below use this id by default; the other one is for tests that switch between two
// items. The file name is the id plus ".quill".
const char *const kId = "5f00000000000000000000f1";
const char *const kOtherId = "5f00000000000000000000f2";

// Repeatable noise: the same version, size and seed give the same bytes, so a test can compare
// whole files. Different seeds give different content, which shows when bytes of one file end up
// in another.
QByteArray Pattern(quint8 version, int size, quint32 seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    // The first byte of a file is its version, so it replaces the random one. A size of 0 stays an
    // empty array.
    if (size > 0)
        bytes[0] = char(version);
    return bytes;
}

// A volume with little room left.
class SmallVolume : public LinuxPlatform
{
public:
    // 3 MiB, against the 9 MiB of media in localFailures, leaves a shortage of 6 MiB.
    qint64 FreeSpace(const QString &) const override { return 3 * 1024 * 1024; }
    QString VolumeName(const QString &) const override { return QStringLiteral("COURSES"); }
};

// A file that cannot be opened reads as "<missing>", so a comparison tells it from an empty file.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the folders on the way and replaces what was there. It returns void because a failing
// QVERIFY or QCOMPARE leaves the function with a plain return; that ends this helper, while the
// calling test runs on, marked as failed.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A media file of the given version around a media stream.
QByteArray Quill(quint8 version, const QByteArray &stream)
{
    // Beyond the version byte the header is all zeros. Its length depends on the version: 184
    // bytes for version 3, two more for version 0.
    QByteArray header(media::HeaderLength(version), '\0');
    header[0] = char(version);
    return header + stream;
}

// A short clip made by ffmpeg: picture and sound, in the given container.
// Written to a pipe, a container cannot go back to fill in sizes and index:
// a Matroska file then ends where its bytes end.
QByteArray Clip(const QString &format, int seconds, bool piped = false)
{
    // The folder goes away on return, so the clip is handed back as bytes.
    QTemporaryDir work;
    const QString path = work.filePath("clip");
    QProcess ffmpeg;
    if (piped)
        ffmpeg.setStandardOutputFile(path);
    // With 25 pictures a second, "-g 25" allows at most one second between key frames.
    // "+faststart" moves an MP4's index to the front, so it can be demuxed while the end is still
    // to be downloaded.
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f",
                            "lavfi", "-i", "sine=frequency=440", "-t", QString::number(seconds), "-c:v", "mpeg4",
                            "-q:v", "2", "-g", "25", "-c:a", "aac", "-movflags", "+faststart", "-f", format,
                            piped ? QStringLiteral("pipe:1") : path});
    // A missing, crashed or failing ffmpeg gives an empty array, which the callers catch by
    // checking the size of the stream.
    const bool made = ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit
                      && ffmpeg.exitCode() == 0;
    return made ? ReadFile(path) : QByteArray();
}

// A shuffle seed that keeps servers [0, 1, 2] in that order.
quint32 SeedKeepingThreeInOrder()
{
    // Replays the draws of a shuffle that runs from the last place down: the first draw picks one
    // of three places, the second one of two. Picks 2 and 1 swap each entry with itself, so
    // nothing moves. That needs a first draw of at least two thirds of the 32-bit range and a
    // second in its upper half, about one seed in six. It holds only while the shuffle in media
    // draws the same way.
    for (quint32 seed = 0;; ++seed) {
        QRandomGenerator probe(seed);
        // Kept in 64 bits because a 32-bit draw times 3 would overflow before the shift.
        const quint64 first = probe.generate(), second = probe.generate();
        if (((first * 3) >> 32) == 2 && ((second * 2) >> 32) == 1)
            return seed;
    }
}

// How a demux pass through the input's callbacks ended.
struct Demuxed
{
    int result = 0;         // the last library result, or the EX code as a negative number minus 1000
    int packets = 0;
    bool sought = false;
    // Try-again answers that came after the seek although no new seek was requested; a try-again
    // left behind in the I/O context shows up here.
    int tryAgainAfterSeek = 0;
};

// Reads every packet the way the decoder's loop does: a try-again answer
// with a seek requested seeks the picture stream to its start. armed is set
// once the input is open.
Demuxed Demux(MediaInput &input, std::atomic<bool> &seek, std::atomic<bool> *armed = nullptr)
{
    // Opens the container on a custom I/O context over the input, reads packets until an error or
    // the end, and cleans up on both the normal and the EX path. The order matters: each library
    // step is followed by RaisePending, as the library itself only sees an error number.
    Demuxed out;
    AVFormatContext *format = avformat_alloc_context();
    auto *buffer = static_cast<unsigned char *>(av_malloc(MediaInput::kBufferSize));
    // Read-only context: the write flag is 0 and there is no write callback. The local io pointer
    // is kept because a failed open frees the format context and sets it to null, and the I/O
    // context still has to be freed.
    AVIOContext *io = avio_alloc_context(buffer, MediaInput::kBufferSize, 0, &input, &MediaInput::ReadPacket,
                                         nullptr, &MediaInput::SeekPacket);
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVPacket *packet = av_packet_alloc();
    try {
        out.result = avformat_open_input(&format, nullptr, nullptr, nullptr);
        // An EX must not travel through the C library, so the read callback returns an error and
        // the input holds the exception until it is thrown here.
        input.RaisePending();
        if (out.result == 0)
            out.result = avformat_find_stream_info(format, nullptr);
        input.RaisePending();
        const int video = out.result >= 0 ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
        if (armed)
            *armed = true;
        // The limit counts try-again answers in a row, as any other answer sets it back to 0. A
        // loop that gives up this way leaves result at 0, not at the end-of-file code, so the
        // tests notice it.
        for (int idle = 0; out.result >= 0 && idle < 10000;) {
            out.result = input.ReadFrame(format, packet);
            if (out.result == AVERROR(EAGAIN)) {
                ++idle;
                // A requested seek is carried out here, between two reads. Flushing then drops the
                // packets and bytes buffered from before it. The request is cleared last, so reads
                // made by the seek itself still see it.
                if (seek) {
                    av_seek_frame(format, video, 0, 0);
                    input.RaisePending();
                    avformat_flush(format);
                    avio_flush(io);
                    seek = false;
                    out.sought = true;
                } else if (out.sought) {
                    ++out.tryAgainAfterSeek;
                }
                // Try-again is negative too and would end the loop, so it is turned back into
                // success before the next read.
                out.result = 0;
                continue;
            }
            idle = 0;
            if (out.result >= 0) {
                ++out.packets;
                av_packet_unref(packet);
            }
        }
    } catch (const EX &error) {
        // Keeps EX codes apart from small library errors: EX 503 becomes -1503.
        out.result = -1000 - error.code;
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    // Frees the buffer through the context, because the library may have swapped the one allocated
    // above for another. Closing the format leaves a custom I/O context alone, so both are
    // released by hand.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return out;
}

// The reference for Demux: the number of packets the library finds when it reads the bare stream,
// without the header, from an ordinary file. It is -1 when the stream cannot be opened.
int PacketsIn(const QByteArray &stream)
{
    QTemporaryDir work;
    const QString path = work.filePath("stream");
    WriteFile(path, stream);
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) != 0)
        return -1;
    avformat_find_stream_info(format, nullptr);
    AVPacket *packet = av_packet_alloc();
    int packets = 0;
    while (av_read_frame(format, packet) >= 0) {
        ++packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}
}

// One devserver and one course folder serve the whole run, while the local folder, the faults and
// the request log start fresh for each test. A typical test publishes a file with Serve, may leave
// a beginning of it on disk and set faults, then opens and reads it. It is judged by the bytes
// read, the file left on disk and the requests the server logged.
class TestFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_serverRoot.isValid());
        // The course tree has to exist before the server is started on it, and the proxy comes
        // last because it needs the server's port. From then on the player's requests to content
        // hosts go to the devserver instead of being looked up.
        m_fixture.reset(new CourseFixture(m_serverRoot.path()));
        QVERIFY2(m_server.Start(m_serverRoot.path()), qPrintable(m_server.Error()));
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_server.Port()));
    }
    void init()
    {
        // Runs before each test and each data row. Replacing the pointer deletes the previous
        // local folder, so no row finds a file left by another.
        m_local.reset(new QTemporaryDir);
        QVERIFY(m_client.Delete(m_server.Plain("/_dev/faults")).status == 200);
        QVERIFY(m_client.Delete(m_server.Plain("/_dev/requests")).status == 200);
        m_served.clear();
        // Copies made by ServeOwnCopy lie in the shared course folder and would otherwise be
        // served to later tests in place of the common file.
        for (int server = 0; server < media::kMaxServers; ++server)
            QDir(MediaDir() + QStringLiteral("s%1").arg(server)).removeRecursively();
    }

    // --- what is on disk decides what is asked for ---

    void completeFileNeedsNoRequest()
    {
        // The variant announces 49816 bytes of media; with the 184 of the header that makes 50000,
        // just what is on disk, so there is nothing to ask for. The reader gets the stream without
        // the header.
        const QByteArray file = Pattern(3, 50000);
        Serve(file, 0x1);
        WriteFile(LocalPath(), file);
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        QByteArray media;
        QCOMPARE(h.ReadToEnd(&media), -1);
        QCOMPARE(media, file.mid(184));
        QVERIFY(ContentRequests().isEmpty());
    }

    void shortFileAsksForTheRest()
    {
        // The opposite edge: with one byte absent out of 50000, the request must start at byte
        // 49999 and the file must end up complete.
        const QByteArray file = Pattern(3, 50000);
        Serve(file, 0x1);
        WriteFile(LocalPath(), file.left(file.size() - 1));
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        QCOMPARE(h.ReadToEnd(), -1);
        QCOMPARE(ReadFile(LocalPath()), file);
        const QStringList queries = ContentQueries();
        QCOMPARE(queries.size(), 1);
        // f carries the version byte of the file on disk, here 3.
        QVERIFY2(queries.first().startsWith(QStringLiteral("bytes=49999&r=0&f=3&v=32")), qPrintable(queries.first()));
    }

    // Both rows must give the same request: a file without a first byte has no version to report,
    // and f is then 3.
    void emptyOrMissingFileStartsAtZero_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }
    void emptyOrMissingFileStartsAtZero()
    {
        QFETCH(bool, exists);
        const QByteArray file = Pattern(3, 300000);
        Serve(file, 0x1);
        if (exists)
            WriteFile(LocalPath(), QByteArray());
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        QByteArray media;
        QCOMPARE(h.ReadToEnd(&media), -1);
        QCOMPARE(media, file.mid(184));
        QCOMPARE(ReadFile(LocalPath()), file);
        // value(0) gives an empty string when no request was logged, so the check fails instead of
        // reading past the end of the list.
        QVERIFY(ContentQueries().value(0).startsWith(QStringLiteral("bytes=0&r=0&f=3&")));
    }

    // The local file starts with version byte 4, which is refused with code 581 although the
    // server holds a good version 3.
    void unknownVersionRefusedBeforeAnyRequest()
    {
        const QByteArray file = Pattern(3, 5000);
        Serve(file, 0x1);
        WriteFile(LocalPath(), Pattern(4, 1000));
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), 581);
        // Leaves time for a request sent in the background to reach the log, so that an empty log
        // means something.
        QTest::qWait(100);
        QVERIFY(ContentRequests().isEmpty());
    }

    // The whole way with a real container: header and MP4 come from the server, and libavformat
    // pulls them through ReadPacket and SeekPacket while the download runs.
    void realMediaPlaysThroughTheCallbacks()
    {
        QTemporaryDir work;
        const QString mp4 = work.filePath("clip.mp4");
        QCOMPARE(QProcess::execute("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i",
                                              "testsrc=size=160x120:rate=10", "-f", "lavfi", "-i",
                                              "sine=frequency=440", "-t", "2", "-c:v", "mpeg4", "-c:a", "aac",
                                              "-movflags", "+faststart", mp4}),
                 0);
        // A version 3 header made by hand: 184 zero bytes with the first one replaced by 3.
        const QByteArray file = QByteArray(184, '\0').replace(0, 1, "\x03") + ReadFile(mp4);
        Serve(file, 0x1);
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);

        AVFormatContext *format = avformat_alloc_context();
        auto *buffer = static_cast<unsigned char *>(av_malloc(MediaInput::kBufferSize));
        format->pb = avio_alloc_context(buffer, MediaInput::kBufferSize, 0, &h.input, &MediaInput::ReadPacket,
                                        nullptr, &MediaInput::SeekPacket);
        QCOMPARE(avformat_open_input(&format, nullptr, nullptr, nullptr), 0);
        QVERIFY(avformat_find_stream_info(format, nullptr) >= 0);
        QCOMPARE(int(format->nb_streams), 2);
        AVPacket *packet = av_packet_alloc();
        int packets = 0, result = 0;
        while ((result = av_read_frame(format, packet)) >= 0) {
            ++packets;
            av_packet_unref(packet);
        }
        // av_read_frame returns a negative value for errors as well as for the end, so the reason
        // the loop stopped is checked.
        QCOMPARE(result, AVERROR_EOF);
        QVERIFY(!h.input.HasPending());
        // Two seconds at 10 pictures a second are about 20 packets, so more than 40 can only be
        // reached with the sound packets included.
        QVERIFY(packets > 40);
        av_packet_free(&packet);
        av_freep(&format->pb->buffer); // the reader may have replaced it
        // This also sets pb to null, so the close that follows has no freed context to look at.
        avio_context_free(&format->pb);
        avformat_close_input(&format);
        QCOMPARE(ReadFile(LocalPath()), file);
    }

    // Each row breaks another step on the local disk and expects its own code: opening the file,
    // writing a chunk, and the check for free space made before the download.
    void localFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("file cannot be opened") << "folder" << 11;
        QTest::newRow("chunk cannot be written") << "full" << 13;
        QTest::newRow("not enough free space") << "space" << 14;
    }
    void localFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        const QByteArray file = Pattern(3, 9 * 1024 * 1024 + 184);
        Serve(file, 0x1);
        // A folder in the place of the file makes opening fail. A link to /dev/full opens
        // normally, but each write to it fails as on a full disk.
        if (kind == "folder")
            QVERIFY(QDir().mkpath(LocalPath()));
        else if (kind == "full")
            QVERIFY(QFile::link("/dev/full", LocalPath()));
        SmallVolume volume;
        if (kind == "space")
            Platform::Install(&volume);
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        int got = -1;
        EX error(-1);
        // Open is called on the input directly, because the harness returns only the code and the
        // value and text are checked too.
        try {
            h.input.Open(m_local->path(), Variant(file, 0x1));
        } catch (const EX &e) {
            got = e.code;
            error = e;
        }
        // Taken out before the checks: a failing QCOMPARE leaves the test at once, and the
        // installed platform would then point to a local object that is gone.
        Platform::Install(nullptr);
        QCOMPARE(got, code);
        if (kind == "space") {
            QCOMPARE(error.value, 6); // 9 MiB needed, 3 MiB free
            // The volume name is followed by a left-to-right mark, which keeps its direction
            // inside right-to-left text.
            QCOMPARE(error.text, QStringLiteral("COURSES\u200E"));
            QVERIFY(ContentRequests().isEmpty());
        }
    }

    // With the index set, the input reports up to which second the file is downloaded. The reports
    // must rise from below the duration to the full 6 seconds without repeating a value.
    void downloadedTimeGrowsToTheDuration()
    {
        QTemporaryDir work;
        const QString mp4 = work.filePath("clip.mp4");
        QCOMPARE(QProcess::execute("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i",
                                              "testsrc2=size=640x480:rate=25", "-f", "lavfi", "-i",
                                              "sine=frequency=440", "-t", "6", "-c:v", "mpeg4", "-q:v", "1",
                                              "-c:a", "aac", "-movflags", "+faststart", mp4}),
                 0);
        const QByteArray file = QByteArray(184, '\0').replace(0, 1, "\x03") + ReadFile(mp4);
        Serve(file, 0x1);
        // A fifth is on disk and the rest arrives at a limited rate, so there is time for several
        // reports between the start and the end.
        WriteFile(LocalPath(), file.left(file.size() / 5));
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"rate", 2000000}}});

        QList<int> reports;
        std::mutex reportsLock;
        // Built with hooks of its own since the harness ignores the reported seconds. The list and
        // its lock are declared before the input, so they outlive it, and the lock is needed
        // because reports can arrive on another thread.
        MediaInput input(MediaInput::Hooks{
            [] { return false; }, [] { return false; }, [] { return true; }, [](double, const QString &) {},
            [&](int seconds) {
                std::lock_guard<std::mutex> lock(reportsLock);
                reports.append(seconds);
            },
            [] { return 1; }});
        input.SetContentPath(ContentPath());
        input.Open(m_local->path(), Variant(file, 0x1));

        AVFormatContext *format = avformat_alloc_context();
        auto *buffer = static_cast<unsigned char *>(av_malloc(MediaInput::kBufferSize));
        format->pb = avio_alloc_context(buffer, MediaInput::kBufferSize, 0, &input, &MediaInput::ReadPacket,
                                        nullptr, &MediaInput::SeekPacket);
        QCOMPARE(avformat_open_input(&format, nullptr, nullptr, nullptr), 0);
        QVERIFY(avformat_find_stream_info(format, nullptr) >= 0);
        const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        QVERIFY(audio >= 0);
        AVStream *stream = format->streams[audio];
        QList<media::IndexEntry> entries;
        for (int i = 0; i < avformat_index_get_entries_count(stream); ++i) {
            const AVIndexEntry *entry = avformat_index_get_entry(stream, i);
            entries.append({entry->pos, entry->timestamp});
        }
        QVERIFY(entries.size() > 20);
        // Positions and timestamps are those of the sound stream, so its time base goes with them.
        // The duration is in microseconds and is cut to whole seconds: 6.02 s becomes 6, the value
        // the last report must have.
        input.SetIndex(entries, stream->time_base.num, stream->time_base.den, int(format->duration / AV_TIME_BASE));
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0)
            av_packet_unref(packet);
        av_packet_free(&packet);
        av_freep(&format->pb->buffer); // the reader may have replaced it
        avio_context_free(&format->pb);
        avformat_close_input(&format);
        // Closed before the reports are looked at, so the list is final.
        input.Close();

        std::lock_guard<std::mutex> lock(reportsLock);
        QVERIFY2(reports.size() >= 3, qPrintable(QString::number(reports.size()) + " " + QString::number(reports.value(0)) + " size " + QString::number(file.size())));
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
        // A set drops duplicates, so equal sizes mean no value came twice; with the sorted check
        // before it, the reports rise strictly.
        QCOMPARE(QSet<int>(reports.begin(), reports.end()).size(), reports.size()); // only when it grows
        QCOMPARE(reports.last(), 6);
        QVERIFY(reports.first() < 6);
    }

    // --- which servers are asked ---

    void masksChooseServers_data()
    {
        // Bit n of the mask stands for server n, and server n has the two hosts dl(2n) and
        // dl(2n+1). 0x205 has bits 0, 2 and 9 set, which gives the even hosts dl0, dl4 and dl18.
        // They are listed in text order, where dl18 comes before dl4. An empty mask falls back to
        // server 0.
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("evenHosts");
        QTest::newRow("mask 0: server 0 alone") << 0 << QStringList{"dl0"};
        QTest::newRow("mask 0x205: servers 0, 2, 9") << 0x205 << QStringList{"dl0", "dl18", "dl4"};
    }
    void masksChooseServers()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, evenHosts);
        const QByteArray file = Pattern(3, 5000);
        Serve(file, mask);
        // Every server answers 404 for a while: the player tries each in turn.
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"status", 404}, {"times", 2 * evenHosts.size()}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, mask)), -1);
        const QStringList hosts = ContentHosts();
        // Each server is refused once on its even and once on its odd host, then one request
        // succeeds: 3 for one server, 7 for three.
        QCOMPARE(hosts.size(), 2 * evenHosts.size() + 1);
        // The servers are shuffled, so the first pass is sorted before it is compared.
        QStringList firstPass = hosts.mid(0, evenHosts.size());
        firstPass.sort();
        QCOMPARE(firstPass, evenHosts);
        h.input.Close();
    }

    void hostsRunThroughEvenThenOddHosts()
    {
        // Fixes the order of a whole double pass: servers 3 and 5 on their even hosts, then both
        // on their odd ones, then back to the first.
        const QByteArray file = Pattern(3, 5000);
        Serve(file, (1 << 3) | (1 << 5));
        // A seed whose shuffle keeps [3, 5].
        quint32 seed = 0;
        for (;; ++seed) {
            QRandomGenerator probe(seed);
            // With two servers a single draw decides, and one in the upper half of the 32-bit
            // range leaves the last entry in its place.
            if (probe.generate() >= 0x80000000u)
                break;
        }
        // Has to come before Open, which starts the fetch that shuffles the servers.
        media::SeedShuffleRandom(seed);
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"status", 404}, {"times", 4}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, (1 << 3) | (1 << 5))), -1);
        // Server 3 has dl6 and dl7, server 5 has dl10 and dl11. After the four refusals the list
        // starts again at dl6.
        QCOMPARE(ContentHosts(), (QStringList{"dl6", "dl10", "dl7", "dl11", "dl6"}));
        h.input.Close();
    }

    void redirectRemovesServerUntilNoneIsLeft()
    {
        // A redirect takes the server out for good, unlike a 404: the three servers are asked once
        // each on their even hosts, the odd hosts are not tried, and the empty list ends the
        // opening with code 580.
        const QByteArray file = Pattern(3, 5000);
        Serve(file, 0x205);
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"status", 302}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x205)), 580);
        QStringList hosts = ContentHosts();
        hosts.sort();
        QCOMPARE(hosts, (QStringList{"dl0", "dl18", "dl4"}));
    }

    void otherVersionStartsOver()
    {
        const QByteArray file = Pattern(3, 200000);
        Serve(file, 0x1);
        // The other seed makes these bytes differ from the served file, so a leftover of the old
        // beginning would show in the comparison.
        WriteFile(LocalPath(), Pattern(1, 1000, 99)); // an older version's prefix
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        QCOMPARE(h.ReadToEnd(), -1);
        QCOMPARE(ReadFile(LocalPath()), file);
        const QStringList queries = ContentQueries();
        QCOMPARE(queries.size(), 2);
        // The first request still tries to continue the local file, at byte 1000 with its version
        // 1. Once the server turns out to hold version 3, the second starts at 0 and asks for that
        // version.
        QVERIFY2(queries[0].startsWith("bytes=1000&r=0&f=1&"), qPrintable(queries[0]));
        QVERIFY2(queries[1].startsWith("bytes=0&r=1&f=3&"), qPrintable(queries[1]));
    }

    void serverErrorEndsTheFetch()
    {
        // With nothing on disk a 503 is final: the status becomes the EX code, and there is no
        // second request.
        const QByteArray file = Pattern(3, 5000);
        Serve(file, 0x1);
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"status", 503}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), 503);
        QCOMPARE(ContentRequests().size(), 1);
    }

    // A server failure on the newest version is retried with growing
    // pauses like any other failure; the file on disk is kept.
    void serverErrorOnTheNewestVersionKeepsTheFile()
    {
        const QByteArray file = Pattern(3, 400000);
        Serve(file, 0x1);
        WriteFile(LocalPath(), file.left(300000));
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"status", 500}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        // Opening succeeds although each request fails, because the 300000 bytes on disk already
        // hold the header. The failure only becomes visible later, as the error text of the fetch.
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        // The retry message appears after five double passes over the one
        // server: ten requests, each after a longer pause.
        QTRY_VERIFY_WITH_TIMEOUT(!h.input.Fetch().ErrorText().isEmpty(), 30000);
        const QStringList queries = ContentQueries();
        h.input.Close();
        // The text is seen by polling and the log is read a moment later, so one or two more
        // requests than the ten may be in it.
        QVERIFY2(queries.size() >= 10 && queries.size() <= 12, qPrintable(QString::number(queries.size())));
        for (const QString &query : queries)
            QVERIFY2(query.startsWith("bytes=300000&") && query.contains("&f=3&"), qPrintable(query));
        // Server 0 has the hosts dl0 and dl1, and a double pass ends on the odd one, so the tenth
        // failure names dl1.
        QVERIFY2(h.input.Fetch().ErrorText().endsWith(" while downloading from http://dl1"),
                 qPrintable(h.input.Fetch().ErrorText()));
        QCOMPARE(ReadFile(LocalPath()), file.left(300000));
    }

    // A version 0 file (two header bytes longer) is started over in version
    // 3. When the first server still holds version 0, the file changes
    // version after it opened, while it is read.
    void olderVersionStartsOverWhilePlaying_data()
    {
        QTest::addColumn<bool>("firstServerOlder");
        QTest::newRow("every server holds version 3") << false;
        QTest::newRow("first server holds version 0") << true;
    }
    void olderVersionStartsOverWhilePlaying()
    {
        // Both files wrap the same stream, but in the older one it starts two bytes later.
        // Carrying on with old offsets or old bytes would therefore spoil the packets or the file.
        QFETCH(bool, firstServerOlder);
        const QByteArray stream = Clip("mp4", 3);
        QVERIFY(stream.size() > 200000);
        const QByteArray current = Quill(3, stream), older = Quill(0, stream);
        Serve(current, 0x7);
        if (firstServerOlder)
            ServeOwnCopy(0, older);
        // Server 0 must be the first one asked: it may hold the older copy, and the fault on dl0
        // cuts its answer after 40000 bytes, which sends the fetch on to a server with version 3.
        media::SeedShuffleRandom(SeedKeepingThreeInOrder());
        SetFaults(QJsonArray{QJsonObject{{"host", "dl0"}, {"close_after", 40000}, {"times", 1}}});
        WriteFile(LocalPath(), older.left(older.size() / 3));

        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(current, 0x7)), -1);
        std::atomic<bool> seek{false};
        const Demuxed demuxed = Demux(h.input, seek);
        h.input.Close();
        QCOMPARE(demuxed.result, AVERROR_EOF);
        // As many packets as in the bare stream: the change of version in the middle neither lost
        // nor repeated one for the demuxer.
        QCOMPARE(demuxed.packets, PacketsIn(stream));
        QCOMPARE(ReadFile(LocalPath()), current);
        const QStringList queries = ContentQueries();
        // However many requests came before, the last one must have asked for version 3 from its
        // first byte.
        QVERIFY2(queries.last().startsWith("bytes=0&") && queries.last().contains("&f=3&"), qPrintable(queries.last()));
    }

    // An item left while the answer to its request is still coming: that
    // answer (here the 500 that starts an older file over) must not touch
    // the next item's file.
    void finishedRequestStaysWithItsItem()
    {
        const QByteArray first = Pattern(3, 300000, 1), second = Pattern(3, 200000, 2);
        Serve(first, 0x1, kId);
        Serve(second, 0x1, kOtherId);
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"file", QLatin1String(kId) + ".quill"}, {"stall_ms", 200}}});
        // The second item is complete on disk and needs no request, so a change to its file can
        // only come from the first item's late answer.
        WriteFile(LocalPath(kOtherId), second);
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        for (int round = 0; round < 8; ++round) {
            // Restored in each round, since an earlier round may already have started this file
            // over.
            WriteFile(LocalPath(kId), Pattern(0, 1000, 99));
            h.stop = false;
            QThread *stopper = QThread::create([&h, round] {
                // From 150 ms in the first round to 255 ms in the eighth, in steps of 15, so the
                // stops fall on both sides of the 200 ms the server waits.
                QThread::msleep(150 + 15 * round); // around the arrival of the answer
                h.stop = true;
            });
            stopper->start();
            const int code = h.Open(m_local->path(), Variant(first, 0x1, kId));
            // The thread must be done before stop is cleared; otherwise it could set the flag
            // again and stop the second item.
            stopper->wait();
            delete stopper;
            h.stop = false;
            // Both outcomes are fine: 0 when the stop ended the opening, -1 when the file opened
            // before the stop came.
            QVERIFY2(code == 0 || code == -1, qPrintable(QString::number(code)));
            QCOMPARE(h.Open(m_local->path(), Variant(second, 0x1, kOtherId)), -1);
            QByteArray media;
            QCOMPARE(h.ReadToEnd(&media), -1);
            QCOMPARE(media, second.mid(184));
            QTest::qWait(300); // the first item's answer has come by now
            QCOMPARE(h.input.Fetch().Error(), 0);
            QCOMPARE(ReadFile(LocalPath(kOtherId)), second);
        }
    }

    // The downloaded-up-to time of an item is told only after its own index
    // is known, however the items before it ended.
    void switchingItemsWhileChunksArrive()
    {
        const QByteArray first = Pattern(3, 1500000, 1), second = Pattern(3, 1500000, 2);
        Serve(first, 0x1, kId);
        Serve(second, 0x1, kOtherId);
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"rate", 1000000}}});
        // A made-up index with one second for each 20000 bytes. Its last entry, second 69 at byte
        // 1380000, still lies inside the 1500000 bytes of the files.
        QList<media::IndexEntry> index;
        for (int i = 0; i < 70; ++i)
            index.append({qint64(i) * 20000, i});

        std::mutex reportsLock;
        QList<QPair<int, int>> reports; // item, seconds
        // Tags each report with the item open at that time. It changes only between Close and the
        // next Open, so a report is not credited to the wrong item.
        std::atomic<int> item{0};
        MediaInput input(MediaInput::Hooks{[] { return false; }, [] { return false; }, [] { return true; },
                                           [](double, const QString &) {},
                                           [&](int seconds) {
                                               std::lock_guard<std::mutex> lock(reportsLock);
                                               reports.append({item.load(), seconds});
                                           },
                                           [] { return 1; }});
        input.SetContentPath(ContentPath());
        const auto reportsOf = [&](int which) {
            std::lock_guard<std::mutex> lock(reportsLock);
            return int(std::count_if(reports.begin(), reports.end(), [&](const QPair<int, int> &r) { return r.first == which; }));
        };
        for (int round = 0; round < 2; ++round) {
            // The files may be removed only once the input has let go of them. In the first round
            // nothing is open yet. Removing them makes each round download from the start again.
            input.Close();
            QFile::remove(LocalPath(kId));
            QFile::remove(LocalPath(kOtherId));
            item = 2 * round + 1;
            input.Open(m_local->path(), Variant(first, 0x1, kId));
            input.SetIndex(index, 1, 1, 70);
            QTRY_VERIFY_WITH_TIMEOUT(reportsOf(item) >= 2, 30000);

            input.Close();
            item = 2 * round + 2;
            input.Open(m_local->path(), Variant(second, 0x1, kOtherId));
            const qint64 opened = input.Fetch().BytesOnDisk();
            // 300000 bytes are 15 seconds of the index. Had the first item's index stayed in use,
            // reports would have come by now, so the zero that follows is a real result.
            QTRY_VERIFY_WITH_TIMEOUT(input.Fetch().BytesOnDisk() > opened + 300000, 30000);
            QCOMPARE(reportsOf(item), 0);
            input.SetIndex(index, 1, 1, 70);
            QTRY_VERIFY_WITH_TIMEOUT(reportsOf(item) >= 1, 30000);
        }
        input.Close();
        // The download was cut off by Close, so the file is compared with a beginning of the
        // original of the same length.
        QCOMPARE(ReadFile(LocalPath(kId)), first.left(ReadFile(LocalPath(kId)).size()));
    }

    // A try-again answer to the demuxer (a seek during a starved wait) must
    // not stay in its I/O context: the end of a Matroska file then reads as
    // the end, not as another try-again.
    void seekDuringStarvedWaitStillReachesTheEnd()
    {
        // Piped, so the container carries no final sizes and its end is known only from the end of
        // the bytes.
        const QByteArray stream = Clip("matroska", 4, true);
        QVERIFY(stream.size() > 400000);
        const QByteArray file = Quill(3, stream);
        Serve(file, 0x1);
        // A third on disk lets the demuxer open the stream; the slow rest makes the reader run dry
        // later, which is where the seek has to strike.
        WriteFile(LocalPath(), file.left(file.size() / 3));
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"rate", 300000}}});
        std::atomic<bool> seek{false}, armed{false};
        MediaInput input(MediaInput::Hooks{[] { return false; }, [&] { return seek.load(); }, [] { return true; },
                                           [&](double, const QString &) {
                                               // The exchange lets a single loading report ask for
                                               // the seek. Demux arms it once the container is
                                               // open, so waits during the opening do not set it
                                               // off.
                                               if (armed.exchange(false))
                                                   seek = true;
                                           },
                                           [](int) {}, [] { return 1; }});
        input.SetContentPath(ContentPath());
        input.Open(m_local->path(), Variant(file, 0x1));
        const Demuxed demuxed = Demux(input, seek, &armed);
        input.Close();
        QVERIFY(demuxed.sought);
        QCOMPARE(demuxed.tryAgainAfterSeek, 0);
        QCOMPARE(demuxed.result, AVERROR_EOF);
        // The seek comes at a moment that depends on timing, so there is only a lower bound for
        // the packets and no exact count.
        QCOMPARE(demuxed.packets > PacketsIn(stream) / 2, true);
    }

    // --- the reader's waits ---

    void starvedReaderReportsProgress()
    {
        // Only 200000 of 1600000 bytes are on disk and the rest is slowed down, so the reader
        // catches up with the download and has to wait.
        const QByteArray file = Pattern(3, 1600000);
        Serve(file, 0x1);
        WriteFile(LocalPath(), file.left(200000));
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"rate", 2000000}}});
        FetchHarness h;
        h.cacheMiB = 1;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        QByteArray media;
        QCOMPARE(h.ReadToEnd(&media), -1);
        QCOMPARE(media, file.mid(184));

        QVERIFY(h.loading.size() >= 3);
        // A progress of 1.0 without text marks the end of a wait.
        QCOMPARE(h.loading.last(), qMakePair(1.0, QString()));
        int rises = 0;
        for (int i = 1; i < h.loading.size(); ++i) {
            const double before = h.loading[i - 1].first, now = h.loading[i].first;
            QVERIFY(now >= 0 && now <= 1);
            if (now > before)
                ++rises;
            // A lower value is allowed only straight after 1.0, where a new wait begins.
            QVERIFY2(now >= before || before == 1.0, "progress within one wait never falls");
        }
        QVERIFY(rises >= 2);
    }

    void seekEndsStarvedWaitAtOnce()
    {
        const QByteArray file = Pattern(3, 400000);
        Serve(file, 0x1);
        // 1000 bytes cover the header, so the file opens, but they leave just 816 bytes of media.
        // The server sends nothing for two minutes, so the read has to wait until the seek
        // interrupts it.
        WriteFile(LocalPath(), file.left(1000));
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"stall_after", 0}, {"stall_ms", kServerStallMs}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QCOMPARE(h.Open(m_local->path(), Variant(file, 0x1)), -1);
        QThread *seeker = QThread::create([&h] {
            QThread::msleep(300);
            h.seek = true;
        });
        seeker->start();
        QElapsedTimer clock;
        clock.start();
        QByteArray buffer(MediaInput::kBufferSize, 0);
        const int got = MediaInput::ReadPacket(&h.input, reinterpret_cast<uint8_t *>(buffer.data()), buffer.size());
        seeker->wait();
        delete seeker;
        // Try-again, not an error or the end: the demuxer gets control back and can carry out the
        // seek.
        QCOMPARE(got, AVERROR(EAGAIN));
        // Long before the server would have answered, however busy the machine.
        QVERIFY2(clock.elapsed() < kServerStallMs / 2, qPrintable(QString::number(clock.elapsed())));
        // A wait that is cut short also reports its end, so the loading display does not stay up.
        QCOMPARE(h.loading.last(), qMakePair(1.0, QString()));
        h.input.Close();
    }

    void stopEndsEveryWaitWithoutError_data()
    {
        QTest::addColumn<bool>("whileOpening");
        QTest::newRow("opening") << true;
        QTest::newRow("reading") << false;
    }
    void stopEndsEveryWaitWithoutError()
    {
        QFETCH(bool, whileOpening);
        const QByteArray file = Pattern(3, 400000);
        Serve(file, 0x1);
        // With a beginning on disk Open returns and the stop hits the read; without one Open
        // itself waits for the first bytes, and the stop hits that.
        if (!whileOpening)
            WriteFile(LocalPath(), file.left(1000));
        SetFaults(QJsonArray{QJsonObject{{"host", "dl*"}, {"stall_after", 0}, {"stall_ms", kServerStallMs}}});
        FetchHarness h;
        h.input.SetContentPath(ContentPath());
        QThread *stopper = QThread::create([&h] {
            QThread::msleep(300);
            h.stop = true;
        });
        stopper->start();
        QElapsedTimer clock;
        clock.start();
        int code = h.Open(m_local->path(), Variant(file, 0x1));
        if (code == -1)
            code = h.ReadToEnd();
        stopper->wait();
        delete stopper;
        // Code 0 is how a stop comes out of either wait, apart from the positive codes of real
        // failures.
        QCOMPARE(code, 0);
        // Long before the server would have answered, however busy the machine.
        QVERIFY2(clock.elapsed() < kServerStallMs / 2, qPrintable(QString::number(clock.elapsed())));
        h.input.Close();
        // Nothing on disk but a prefix of the server's file.
        const QByteArray local = ReadFile(LocalPath());
        // The file must also exist: "<missing>" is no beginning of the served bytes.
        QCOMPARE(local, file.left(local.size()));
    }

    // --- integrity under a bad network ---

    void fileStaysExactUnderRandomFaults()
    {
        const QByteArray file = Pattern(3, 120000, 1234);
        Serve(file, 0x3);
        for (quint32 run = 0; run < 50; ++run) {
            // Everything random in a run follows from its number, so the run named in a failure
            // message can be repeated with the same faults, local file and server order.
            QRandomGenerator random(run);
            QJsonArray faults;
            // Three faults that strike once each: a connection cut after 1 to 59999 bytes, a stall
            // of 50 to 1299 ms, or a status of 400, 402, 404, 406 or 408. Redirects and server
            // errors are left out because they can remove a server or end the fetch, and here each
            // run must succeed.
            for (int i = 0; i < 3; ++i) {
                const int kind = random.bounded(3);
                QJsonObject rule{{"host", "dl*"}, {"times", 1}};
                if (kind == 0)
                    rule["close_after"] = random.bounded(1, 60000);
                else if (kind == 1)
                    rule["stall_after"] = random.bounded(0, 60000), rule["stall_ms"] = random.bounded(50, 1300);
                else
                    rule["status"] = 400 + random.bounded(5) * 2;
                faults.append(rule);
            }
            SetFaults(faults);
            QFile::remove(LocalPath());
            // About half of the runs continue a local file of 1 to 119999 bytes, and the others
            // start with none.
            if (random.bounded(2))
                WriteFile(LocalPath(), file.left(random.bounded(1, file.size())));
            media::SeedShuffleRandom(run);

            FetchHarness h;
            h.drained = true;
            h.input.SetContentPath(ContentPath());
            QCOMPARE(h.Open(m_local->path(), Variant(file, 0x3)), -1);
            QByteArray media;
            QCOMPARE(h.ReadToEnd(&media), -1);
            h.input.Close();
            // Stream and file are checked apart, since a reader could be given wrong bytes even
            // when the file ends up right.
            QVERIFY2(media == file.mid(184), qPrintable(QStringLiteral("run %1: stream differs").arg(run)));
            QVERIFY2(ReadFile(LocalPath()) == file, qPrintable(QStringLiteral("run %1: file differs").arg(run)));
        }
    }

private:
    QString LocalPath(const char *id = kId) const { return m_local->filePath(QLatin1String(id) + ".quill"); }
    // Starts with a dot because the host label, such as dl0, is put in front of it.
    static QString ContentPath()
    {
        return QStringLiteral(".%1/%2/%3/%4/")
            .arg(CourseFixture::kDomain, CourseFixture::kLid, CourseFixture::kSegment, CourseFixture::kCid);
    }
    static media::Variant Variant(const QByteArray &file, int mask, const char *id = kId)
    {
        // The size counts the media without the header, whose length follows from the first byte;
        // for 50000 bytes of version 3 it is 49816. The file must not be empty.
        return {QLatin1String(id) + ".quill", qint64(file.size()) - media::HeaderLength(quint8(file.at(0))), mask};
    }

    // Puts the file on the servers of mask and lists it in the course data.
    void Serve(const QByteArray &file, int mask, const char *id = kId)
    {
        WriteFile(MediaDir() + id + ".quill", file);
        // The size entry takes off 184 bytes, the header of version 3, so the file passed in has
        // to be of that version. Serving an id again replaces its entry.
        m_served[id] = QJsonObject{{"type", "vid"}, {"_id", id}, {"name", "clip"},
                                   {"size", QJsonArray{file.size() - 184, 0}}, {"cdn", QJsonArray{mask, 0}}};
        QJsonArray data;
        for (const QJsonObject &entry : qAsConst(m_served))
            data.append(entry);
        // Written anew on each call with everything served so far in this test, so a second item
        // does not push out the first.
        WriteFile(m_fixture->Root() + "/" + m_fixture->CourseDir() + "/data.json", QJsonDocument(data).toJson());
    }
    // Content server k's own copy, in place of the common one.
    void ServeOwnCopy(int server, const QByteArray &file)
    {
        // The s<n> folders lie beside the common files and are emptied by init.
        WriteFile(MediaDir() + QStringLiteral("s%1/").arg(server) + kId + ".quill", file);
    }
    QString MediaDir() const { return m_fixture->Root() + "/" + m_fixture->CourseDir() + "/media/"; }

    // Usually called after Serve and before Open, so that the rules are in place when the first
    // request comes.
    void SetFaults(const QJsonArray &rules)
    {
        const HttpResult result =
            m_client.Put(m_server.Plain("/_dev/faults"), QJsonDocument(QJsonObject{{"faults", rules}}).toJson());
        QVERIFY2(result.status == 200, result.body.constData());
    }

    QList<QJsonObject> ContentRequests()
    {
        QList<QJsonObject> found;
        // The log also holds what else reached the server, so only hosts starting with "dl" are
        // kept. The tests rely on the entries being in the order of arrival.
        const QJsonArray all = m_client.Get(m_server.Plain("/_dev/requests")).Json().value("requests").toArray();
        for (const QJsonValue &entry : all)
            if (entry.toObject().value("host").toString().startsWith("dl"))
                found.append(entry.toObject());
        return found;
    }
    QStringList ContentQueries()
    {
        QStringList queries;
        for (const QJsonObject &entry : ContentRequests())
            queries << entry.value("query").toString();
        return queries;
    }
    QStringList ContentHosts()
    {
        QStringList hosts;
        // Keeps the part before the first dot, so a full host name is reduced to "dl6".
        for (const QJsonObject &entry : ContentRequests())
            hosts << entry.value("host").toString().section('.', 0, 0);
        return hosts;
    }

    QMap<QString, QJsonObject> m_served;
    // Declared before the server, so it is destroyed after it and the folder outlives the process
    // that serves from it.
    QTemporaryDir m_serverRoot;
    std::unique_ptr<CourseFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_local;
    DevServerProcess m_server;
    HttpClient m_client;
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestFetch)
#include "tst_fetch.moc"
