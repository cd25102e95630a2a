// Media files crafted with quill-pack and ffmpeg, played through the whole
// engine on real sound (PulseAudio null sink): clip references, the overlay
// block on painted pictures, and files that must end in one error report.
#include "ClipBuffer.h"
#include "Config.h"
#include "Database.h"
#include "Decoder.h"
#include "Resources.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>
#include <mutex>

// Signal spies on the engine record in the engine's threads, possibly before
// the test starts waiting, so waits poll the spy instead of QSignalSpy::wait.

namespace {
constexpr int kHeader = 184;
const QByteArray kId = QByteArray::fromHex("5f00000000000000000000e1");
const QByteArray kPlain = QByteArray::fromHex("5f00000000000000000000e2");

bool Ffmpeg(const QStringList &arguments)
{
    return QProcess::execute("ffmpeg", QStringList{"-loglevel", "error", "-y"} + arguments) == 0;
}

bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Box(const char *type, const QByteArray &payload)
{
    QByteArray box;
    QDataStream(&box, QIODevice::WriteOnly) << quint32(8 + payload.size());
    return box + QByteArray(type, 4) + payload;
}

// An MP4 whose movie header says 5 s but that holds no track at all.
QByteArray Mp4WithoutStreams()
{
    QByteArray mvhd;
    QDataStream out(&mvhd, QIODevice::WriteOnly); // big-endian
    out << quint32(0) << quint32(0) << quint32(0) << quint32(1000) << quint32(5000); // time scale 1000, 5 s
    out << quint32(0x10000) << quint16(0x100) << quint16(0) << quint32(0) << quint32(0); // rate, volume
    for (quint32 value : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) // identity matrix
        out << value;
    for (int i = 0; i < 6; ++i)
        out << quint32(0);
    out << quint32(1); // next track id
    return Box("ftyp", QByteArray("isom") + QByteArray::fromHex("00000200") + "isomiso2") + Box("moov", Box("mvhd", mvhd));
}

struct Rgb
{
    int r, g, b;
};

Rgb PixelAt(const AVFrame *frame, int x, int y)
{
    const QRgb pixel = reinterpret_cast<const QRgb *>(frame->data[0] + y * frame->linesize[0])[x];
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

bool IsBlue(Rgb c) { return c.b > 150 && c.r < 70 && c.g < 70; }
bool IsRed(Rgb c) { return c.r > 180 && c.g < 70 && c.b < 70; }
bool IsGreen(Rgb c) { return c.g > 180 && c.r < 70 && c.b < 70; }
QString Text(Rgb c) { return QStringLiteral("(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }
}

class TestDecoderMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_quillPack = qEnvironmentVariable("QL_QUILLPACK");
        QVERIFY2(QFile::exists(m_quillPack), "QL_QUILLPACK must name the quill-pack program");
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.filePath("profile")));
        m_config.reset(new Config);
        m_folder = m_dir.filePath("course");
        QVERIFY(QDir().mkpath(m_folder));

        // 4 s of blue picture (Matroska: milliseconds as time base) and a sine.
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "color=c=blue:size=160x120:rate=25", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", "4", "-c:v", "mpeg4", "-q:v", "2",
                        "-c:a", "aac", m_dir.filePath("blue.mkv")}));
        QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", "6", "-c:a",
                        "aac", "-movflags", "+faststart", m_dir.filePath("sine.mp4")}));
        // 10 s with a key frame every second, in two containers.
        for (const char *name : {"seek.mkv", "seek.mp4"})
            QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", "10", "-c:v", "mpeg4", "-g",
                            "25", "-c:a", "aac", m_dir.filePath(name)}));
        // Overlay pictures: 0 red, 1 green, both 32x16.
        for (const auto &[name, colour] : {std::pair{"p0.webp", "red"}, std::pair{"p1.webp", "lime"}})
            QVERIFY(Ffmpeg({"-f", "lavfi", "-i", QStringLiteral("color=c=%1:size=32x16").arg(colour), "-frames:v",
                            "1", "-c:v", "libwebp", "-lossless", "1", m_dir.filePath(name)}));
        InitResources();
    }

    void init()
    {
        m_config->vgpu = false;
        m_config->amono = 0;
        m_config->aamp = 0;
        m_config->arate = 0;
        m_config->SetSampleType("Auto");
        m_config->SetAudioDevice("Default Output Device");
        m_decoder.reset(new Decoder);
        m_decoder->SetCourse(m_folder, QString(), QByteArray());
        m_positions.clear();
        connect(m_decoder.get(), &Decoder::Playing, this,
                [this](int seconds, bool afterSeek) { m_positions.append({seconds, afterSeek}); });
        // Pictures belong to whoever receives them, as in the window; the
        // connection outlives every test function, so none is lost queued.
        connect(m_decoder.get(), &Decoder::Paint, this, [this](AVFrame *frame) {
            FramePtr owned(frame);
            if (m_seePicture)
                m_seePicture(frame);
        });
    }

    void cleanup()
    {
        m_decoder.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Packet 40 of the sound is replaced by a reference to piece 3, offset 2:
    // exactly those 1024 clip samples leave the audio graph, at that place.
    void clipReferencePlaysTheBuiltInClip()
    {
        const QString quill = m_folder + "/" + kId.toHex() + ".quill";
        QVERIFY(Run(m_quillPack, {"--clip-ref", "40:3:2", m_dir.filePath("sine.mp4"), quill}));
        // Float samples at the stream's own rate, unchanged gain and tempo:
        // the graph passes the clip's samples through as they are.
        m_config->SetSampleType("Float");
        m_config->arate = 44100;
        // Shared with the sound thread, which may outlive this function's
        // locals until the engine is gone.
        struct Tapped
        {
            std::mutex lock;
            QByteArray played;
        };
        auto tapped = std::make_shared<Tapped>();
        m_decoder->SetSoundTap([tapped](const char *bytes, int size) {
            std::lock_guard<std::mutex> guard(tapped->lock);
            tapped->played.append(bytes, size);
        });
        std::mutex &lock = tapped->lock;
        const QByteArray &played = tapped->played;
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        Open(kId, QFileInfo(quill).size() - kHeader);
        QTRY_VERIFY_WITH_TIMEOUT(Reached(-2), 10000);
        QCOMPARE(errors.size(), 0);
        QVERIFY(m_decoder->AudioFormatArgs().startsWith("sample_rates=44100:sample_fmts=flt:channel_layouts=2c"));

        QFile clipFile(":/file/aud.pcm");
        QVERIFY(clipFile.open(QIODevice::ReadOnly));
        ClipBuffer clip;
        QVERIFY(clip.Prepare(clipFile.readAll(), 44100));
        const float *expected = clip.Samples(3, 2);
        QVERIFY(expected);

        std::lock_guard<std::mutex> guard(lock);
        const auto *samples = reinterpret_cast<const float *>(played.constData());
        const int frames = int(played.size() / (2 * sizeof(float)));
        QVERIFY2(frames > 44100 * 2, qPrintable(QString::number(frames)));
        // The tempo filter's overlap-add (even at 1.0) leaves rounding of a
        // few 1e-5; the sine around the reference is nowhere near the clip.
        int best = -1;
        float bestError = 1;
        for (int at = 0; at + ClipBuffer::kReferenceSamples <= frames; ++at) {
            float error = 0;
            for (int i = 0; i < ClipBuffer::kReferenceSamples && error < bestError; ++i)
                error = std::max({error, qAbs(samples[2 * (at + i)] - expected[i]),
                                  qAbs(samples[2 * (at + i) + 1] - expected[i])});
            if (error < bestError) {
                bestError = error;
                best = at;
            }
        }
        QVERIFY2(bestError < 1e-3f, qPrintable(QStringLiteral("%1 at %2").arg(bestError).arg(best)));
        QVERIFY2(qAbs(best - 40 * 1024) <= 2048, qPrintable(QString::number(best)));
    }

    // The block's table, one slot per second: 0x25 puts picture 2 at the top
    // left margin, 0x1A picture 1 at the bottom right, 0x00 picture 0 in the
    // middle. A block cut short is refused and the video plays without it.
    void overlayOnPaintedPictures_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("whole block") << false;
        QTest::newRow("block cut inside an entry") << true;
    }
    void overlayOnPaintedPictures()
    {
        QFETCH(bool, cut);
        const QString blockPath = m_dir.filePath("block.bin");
        QVERIFY(Run(m_quillPack, {"overlay", "--period", "1", "--margin", "8", "--pos", "0x25,0x1A,0x00", "-o",
                                  blockPath, m_dir.filePath("p0.webp"), m_dir.filePath("p1.webp"),
                                  m_dir.filePath("p0.webp")}));
        QByteArray block = ReadAll(blockPath);
        if (cut)
            block.remove(block.size() - 40, 10); // the last entry now runs past the end
        QCOMPARE(m_decoder->SetCourse(m_folder, QString(), block), cut ? -1 : 0);
        const QString quill = m_folder + "/" + kPlain.toHex() + ".quill";
        QFile::remove(quill);
        QVERIFY(Run(m_quillPack, {m_dir.filePath("blue.mkv"), quill}));

        struct Seen
        {
            qint64 pts;
            Rgb topLeft, bottomRight, middle;
        };
        QList<Seen> seen;
        // Pictures of the rewind at the end may still be queued when this
        // function returns: they are no longer looked at then.
        const auto stopLooking = qScopeGuard([this] { m_seePicture = nullptr; });
        m_seePicture = [&](const AVFrame *frame) {
            if (frame->format != AV_PIX_FMT_RGB32 || frame->width != 160 || frame->height != 120)
                return;
            // The middle of each place: (8, 8), (120, 96) and (64, 52) for a 32x16 picture.
            seen.append({frame->pts, PixelAt(frame, 24, 16), PixelAt(frame, 136, 104), PixelAt(frame, 80, 60)});
        };
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        Open(kPlain, QFileInfo(quill).size() - kHeader);
        QTRY_VERIFY_WITH_TIMEOUT(Reached(-2), 10000);
        QCOMPARE(errors.size(), 0);
        QVERIFY2(seen.size() > 40, qPrintable(QString::number(seen.size())));

        int places[3] = {};
        for (const Seen &s : seen) {
            const int slot = int(s.pts / 1000) % 3; // milliseconds
            const QString where = QStringLiteral("pts %1: %2 %3 %4")
                                      .arg(s.pts).arg(Text(s.topLeft), Text(s.bottomRight), Text(s.middle));
            if (cut) {
                QVERIFY2(IsBlue(s.topLeft) && IsBlue(s.bottomRight) && IsBlue(s.middle), qPrintable(where));
                continue;
            }
            // Picture 2 of the table is the red one again (p0.webp twice).
            QVERIFY2(IsRed(s.topLeft) == (slot == 0) && IsBlue(s.topLeft) == (slot != 0), qPrintable(where));
            QVERIFY2(IsGreen(s.bottomRight) == (slot == 1) && IsBlue(s.bottomRight) == (slot != 1), qPrintable(where));
            QVERIFY2(IsRed(s.middle) == (slot == 2) && IsBlue(s.middle) == (slot != 2), qPrintable(where));
            ++places[slot];
        }
        if (!cut)
            QVERIFY(places[0] > 5 && places[1] > 5 && places[2] > 5);
    }

    // Files that cannot play end the item with one error report, and the
    // engine is idle again afterwards.
    void craftedFilesReportOnce_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("code");
        const QByteArray mkv = ReadAll(m_dir.filePath("blue.mkv"));
        QVERIFY(mkv.contains("V_MPEG4/ISO/ASP") && mkv.contains("A_AAC"));
        QTest::newRow("container without streams") << Mp4WithoutStreams() << 603;
        QTest::newRow("unknown video codec")
            << QByteArray(mkv).replace("V_MPEG4/ISO/ASP", "V_QUILLMORET/XY") << 610;
        QTest::newRow("unknown audio codec") << QByteArray(mkv).replace("A_AAC", "A_QQQ") << 640;
    }
    void craftedFilesReportOnce()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, code);
        WriteQuill(kPlain, stream);
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        QSignalSpy ends(m_decoder.get(), &Decoder::Playing);
        Open(kPlain, stream.size());
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 15000);
        QCOMPARE(errors.first().at(0).toInt(), code);
        QTRY_COMPARE_WITH_TIMEOUT(m_decoder->PendingOpens(), 0, 3000);
        QTest::qWait(300);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!m_decoder->IsOpen());
        for (const QList<QVariant> &report : ends)
            QVERIFY(report.first().toInt() != -2);
    }

    // A container claiming three thousand million seconds (more than an int
    // holds) still plays to its end, and its complete file counts as on disk
    // up to that claimed end (so seeks are not refused as beyond it).
    void absurdDurationStillPlays()
    {
        QByteArray mkv = ReadAll(m_dir.filePath("blue.mkv"));
        const int duration = mkv.indexOf(QByteArray::fromHex("448988")); // Duration, an 8-byte float
        QVERIFY(duration > 0);
        const double milliseconds = 3e12;
        qToBigEndian<quint64>(qFromUnaligned<quint64>(&milliseconds), mkv.data() + duration + 3);
        WriteQuill(kPlain, mkv);
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        QSignalSpy started(m_decoder.get(), &Decoder::Started);
        Open(kPlain, mkv.size());
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 5000);
        QCOMPARE(m_decoder->Duration(), INT_MAX);
        QTRY_COMPARE_WITH_TIMEOUT(m_decoder->DownloadedUpTo(), INT_MAX, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(Reached(-2), 10000);
        QCOMPARE(errors.size(), 0);
    }

    // Containers that keep no duration per stream (Matroska) and ones that
    // are read sequentially after a seek play on from the place asked for.
    void seekingLandsNearTheTarget_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("target");
        // A near place is still in the demuxer's read buffer.
        QTest::newRow("Matroska, near") << "seek.mkv" << 3;
        QTest::newRow("Matroska, far") << "seek.mkv" << 6;
        QTest::newRow("MP4, near") << "seek.mp4" << 3;
    }
    void seekingLandsNearTheTarget()
    {
        QFETCH(QString, file);
        QFETCH(int, target);
        const QByteArray stream = ReadAll(m_dir.filePath(file));
        WriteQuill(kPlain, stream);
        QSignalSpy errors(m_decoder.get(), &Decoder::Error);
        Open(kPlain, stream.size());
        QTRY_VERIFY_WITH_TIMEOUT(Reached(1), 5000);
        m_decoder->Seek(target);
        const auto afterSeek = [this] {
            return std::find_if(m_positions.begin(), m_positions.end(), [](const QPair<int, bool> &p) { return p.second; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(afterSeek() != m_positions.end(), 3000);
        QVERIFY2(afterSeek()->first >= target - 1 && afterSeek()->first <= target,
                 qPrintable(QString::number(afterSeek()->first)));
        const int landed = int(afterSeek() - m_positions.begin());
        QTRY_VERIFY_WITH_TIMEOUT(m_positions.size() > landed + 1 && m_positions.last().first >= target + 2, 5000);
        for (int i = landed; i < m_positions.size(); ++i)
            QVERIFY2(m_positions[i].first >= target - 1 || m_positions[i].first == -2,
                     qPrintable(QString::number(m_positions[i].first)));
        QCOMPARE(errors.size(), 0);
    }

private:
    void Open(const QByteArray &id, qint64 size)
    {
        MediaItem item;
        item.id = id;
        item.sizes[0] = size;
        item.masks[0] = 1;
        m_decoder->Open(item, 0);
    }
    void WriteQuill(const QByteArray &id, const QByteArray &stream)
    {
        QFile out(m_folder + "/" + id.toHex() + ".quill");
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray(1, 3) + QByteArray(kHeader - 1, '\0') + stream);
    }
    bool Reached(int seconds) const
    {
        return std::any_of(m_positions.begin(), m_positions.end(),
                           [&](const QPair<int, bool> &p) { return p.first == seconds; });
    }

    QTemporaryDir m_dir;
    QString m_folder, m_quillPack;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<Decoder> m_decoder;
    QList<QPair<int, bool>> m_positions;
    std::function<void(const AVFrame *)> m_seePicture;
};

QTEST_GUILESS_MAIN(TestDecoderMedia)
#include "tst_decoder_media.moc"
