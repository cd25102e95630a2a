// Runs the quill-pack program on small fixtures that ffmpeg makes here, and
// checks its files with ffprobe and by their bytes.
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kProcessTimeoutMs = 60000;

// The result of one program run. An exitCode of -1 means that it did not start, crashed or ran out
// of time, and err then holds the reason instead of the program's own output.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends or the timeout passes. Standard output and standard error stay
// apart, so callers can parse one and search the other for messages.
Run RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(kProcessTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        // The error text is taken before kill(), which could replace it with an error of its own.
        run.err = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        process.kill();
        // Waits for the killed process to go, so that the QProcess is not destroyed while it still
        // runs.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers have to
// check size or content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too. Opening with WriteOnly empties a file that is already
    // there.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ffprobe's JSON answer, or an empty object when it refuses the file.
QJsonObject Probe(const QString &path, const QStringList &arguments)
{
    const Run run = RunProgram(QStringLiteral("ffprobe"),
                               QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-of"), QStringLiteral("json")}
                                   + arguments + QStringList{path});
    return run.exitCode == 0 ? QJsonDocument::fromJson(run.out.toUtf8()).object() : QJsonObject();
}

// One packet as ffprobe describes it: its size in bytes, its presentation time and the start of
// its data. For a packet of six bytes head is the whole content.
struct AudioPacket
{
    int size = 0;
    double seconds = 0;
    QByteArray head;  // first bytes of the data
};

// The packets of the first audio stream in demux order, from ffprobe's hex dump.
QList<AudioPacket> AudioPackets(const QString &path)
{
    const QJsonObject probe = Probe(path, {QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                                           QStringLiteral("-show_entries"),
                                           QStringLiteral("packet=size,pts_time,data"),
                                           QStringLiteral("-show_data")});
    QList<AudioPacket> packets;
    // When the probe failed there is no "packets" array, and the list comes back empty.
    for (const QJsonValue &value : probe.value(QStringLiteral("packets")).toArray()) {
        const QJsonObject object = value.toObject();
        AudioPacket packet;
        // ffprobe writes these numbers as JSON strings. Calling toInt on the value itself would
        // give 0, so the text is converted instead.
        packet.size = object.value(QStringLiteral("size")).toString().toInt();
        packet.seconds = object.value(QStringLiteral("pts_time")).toString().toDouble();
        // Lines read "00000000: 0000 0000 0201  ......": offset, eight groups, text.
        const QStringList lines = object.value(QStringLiteral("data")).toString().split(QLatin1Char('\n'));
        // The hex starts after the ten characters of the offset, and eight groups of four digits
        // with seven spaces between them take 39 characters. An empty line adds nothing. Two lines
        // are enough to tell packets apart here.
        for (const QString &line : lines.mid(0, 2))
            packet.head += QByteArray::fromHex(line.mid(10, 39).remove(QLatin1Char(' ')).toLatin1());
        packets.append(packet);
    }
    return packets;
}
}

// Tests of the program as a separate process. The fixtures are made once in initTestCase and
// shared by the tests, which read them and write their outputs under other names in the same
// directory. A packed file is a header followed by the media stream, so most checks read fixed
// header offsets and then hand the rest to ffprobe.
class TestQuillPack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void packKeepsStream_data();
    void packKeepsStream();
    void packLowVariant();
    void packClipReferences();
    void overlayBlock();
    void refusedCommandLines_data();
    void refusedCommandLines();

private:
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    Run Pack(const QStringList &arguments) const { return RunProgram(m_quillPack, arguments); }
    bool MakeWebP(const QString &name, const QString &source);
    // Writes the bytes after the header to a file of its own, for ffprobe.
    QString MediaPart(const QString &quillFile, int headerLength);

    // Holds fixtures and outputs and is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_quillPack;
    QString m_input;
    // The bytes of in.mp4, kept so that packed streams can be compared with them.
    QByteArray m_inputBytes;
    // Stays false when ffmpeg cannot write WebP; the tests that need pictures then skip instead of
    // failing.
    bool m_hasWebP = false;
};

void TestQuillPack::initTestCase()
{
    // An unset variable gives an empty path, which does not exist, so the check below fails and Qt
    // Test runs none of the tests.
    m_quillPack = qEnvironmentVariable("QL_QUILLPACK");
    QVERIFY2(QFile::exists(m_quillPack), "QL_QUILLPACK must name the quill-pack program");
    QVERIFY(m_dir.isValid());

    // Two seconds of pictures and a tone in MP4 with AAC, whose frames are 1024
    // samples like a clip reference.
    m_input = Path(QStringLiteral("in.mp4"));
    // The pictures are 160x120, which the low variant is expected to halve, and the two seconds of
    // sound leave room for a clip reference at 1.0 s.
    const Run made = RunProgram(QStringLiteral("ffmpeg"), QString(
        "-v error -y -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=frequency=440 "
        "-t 2 -c:v mpeg4 -c:a aac %1").arg(m_input).split(QLatin1Char(' ')));
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    m_inputBytes = ReadAll(m_input);
    QVERIFY(!m_inputBytes.isEmpty());
    QVERIFY(WriteAll(Path(QStringLiteral("notes.txt")), "not a media file\n"));
    // Raw AAC, whose reader rebuilds packets from the byte stream.
    const Run adts = RunProgram(QStringLiteral("ffmpeg"), QString(
        "-v error -y -f lavfi -i sine=frequency=440 -t 1 -c:a aac %1").arg(Path(QStringLiteral("tone.aac")))
        .split(QLatin1Char(' ')));
    QVERIFY2(adts.exitCode == 0, qPrintable(adts.err));

    const Run encoders = RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                                               QStringLiteral("-encoders")});
    // The spaces match the name as a column of its own, so libwebp_anim alone does not count.
    m_hasWebP = encoders.out.contains(QLatin1String(" libwebp "));
    if (m_hasWebP) {
        // Pictures with alpha of one size, and one of another size.
        QVERIFY(MakeWebP(QStringLiteral("a.webp"), QStringLiteral("color=c=red@0.5:s=32x16,format=rgba")));
        QVERIFY(MakeWebP(QStringLiteral("b.webp"), QStringLiteral("color=c=blue@0.5:s=32x16,format=rgba")));
        // The odd size out, for the row that expects pictures of two sizes to be refused.
        QVERIFY(MakeWebP(QStringLiteral("c.webp"), QStringLiteral("color=c=green@0.5:s=24x24,format=rgba")));
    }
}

bool TestQuillPack::MakeWebP(const QString &name, const QString &source)
{
    // The colour source has no end of its own, so the limit of one frame is what lets ffmpeg
    // finish.
    const Run run = RunProgram(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                QStringLiteral("-frames:v"), QStringLiteral("1"),
                                QStringLiteral("-c:v"), QStringLiteral("libwebp"), Path(name)});
    return run.exitCode == 0;
}

// A failed write gives an empty path, which ffprobe refuses, so the caller's check on the streams
// fails. The header length has to fit the version of the file, or the media would start at the
// wrong byte.
QString TestQuillPack::MediaPart(const QString &quillFile, int headerLength)
{
    const QString path = quillFile + QStringLiteral(".media.mp4");
    return WriteAll(path, ReadAll(quillFile).mid(headerLength)) ? path : QString();
}

void TestQuillPack::packKeepsStream_data()
{
    QTest::addColumn<QString>("version");  // empty: leave the option out
    QTest::addColumn<int>("expectedVersion");
    QTest::addColumn<int>("headerLength");
    // Versions 0 and 2 have a header of 186 bytes, versions 1 and 3 one of 184. With the option
    // left out, version 3 is expected.
    QTest::newRow("version 0") << "0" << 0 << 186;
    QTest::newRow("version 1") << "1" << 1 << 184;
    QTest::newRow("version 2") << "2" << 2 << 186;
    QTest::newRow("version 3") << "3" << 3 << 184;
    QTest::newRow("no version given") << "" << 3 << 184;
}

void TestQuillPack::packKeepsStream()
{
    QFETCH(QString, version);
    QFETCH(int, expectedVersion);
    QFETCH(int, headerLength);

    // The version is part of the name, so the rows do not overwrite each other's output; without
    // one it is "v.quill".
    const QString output = Path(QStringLiteral("v%1.quill").arg(version));
    QStringList arguments{m_input, output};
    if (!version.isEmpty())
        arguments = QStringList{QStringLiteral("--version"), version} + arguments;
    const Run run = Pack(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QByteArray file = ReadAll(output);
    // Checked first, because a failure returns here and the fixed offsets below are then known to
    // lie inside the file.
    QCOMPARE(file.size(), headerLength + m_inputBytes.size());
    // Byte 0 is the version and byte 5 the variant, 0 for full and 1 for low.
    QCOMPARE(int(file[0]), expectedVersion);
    QCOMPARE(file.mid(5, 1), QByteArray(1, '\0'));  // full variant
    QVERIFY2(file.mid(headerLength) == m_inputBytes, "the media stream is the input, byte for byte");
    // Bytes 6 to 13 hold the length of the media stream, most significant byte first. Read as one
    // hex number, a tail of 01 2C would be 300.
    QCOMPARE(file.mid(6, 8).toHex().toULongLong(nullptr, 16), quint64(m_inputBytes.size()));
    // Bytes 18 to 49 are the SHA-256 of the media stream alone, without the header.
    QCOMPARE(file.mid(18, 32), QCryptographicHash::hash(m_inputBytes, QCryptographicHash::Sha256));

    // The part after the header must open as a media file by itself, with both its picture and its
    // sound stream.
    const QJsonArray streams = Probe(MediaPart(output, headerLength),
                                     {QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type")})
                                   .value(QStringLiteral("streams")).toArray();
    QCOMPARE(streams.size(), 2);
}

void TestQuillPack::packLowVariant()
{
    const QString output = Path(QStringLiteral("idL.quill"));
    const Run run = Pack({QStringLiteral("--low"), QStringLiteral("--version"), QStringLiteral("2"),
                          m_input, output});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QByteArray file = ReadAll(output);
    QCOMPARE(int(file[0]), 2);
    QCOMPARE(int(file[5]), 1);  // low variant
    // The length field counts the re-encoded stream and not the input, so it is checked against
    // what follows the 186 bytes of a version 2 header.
    QCOMPARE(file.mid(6, 8).toHex().toULongLong(nullptr, 16), quint64(file.size() - 186));
    const QString media = MediaPart(output, 186);
    // The low variant has to come out smaller than the input.
    QVERIFY(file.size() - 186 < m_inputBytes.size());

    const QJsonObject probe = Probe(media, {QStringLiteral("-select_streams"), QStringLiteral("v"),
                                            QStringLiteral("-show_entries"), QStringLiteral("stream=width,height")});
    const QJsonArray video = probe.value(QStringLiteral("streams")).toArray();
    QCOMPARE(video.size(), 1);
    // Half of 160x120 in each direction.
    QCOMPARE(video[0].toObject().value(QStringLiteral("width")).toInt(), 80);
    QCOMPARE(video[0].toObject().value(QStringLiteral("height")).toInt(), 60);

    // Sound is copied, packet for packet.
    const QList<AudioPacket> original = AudioPackets(m_input);
    const QList<AudioPacket> copied = AudioPackets(media);
    // Without this, two failed probes would give two empty lists, and the comparison would pass
    // with nothing compared.
    QVERIFY(!original.isEmpty());
    QCOMPARE(copied.size(), original.size());
    for (int i = 0; i < original.size(); ++i)
        QCOMPARE(copied[i].size, original[i].size);
}

void TestQuillPack::packClipReferences()
{
    const QString output = Path(QStringLiteral("clips.quill"));
    // The first reference names its packet by index, 3. The second names it by time and means the
    // first packet at or after 1.0 s. The other two fields are the piece and the offset.
    const Run run = Pack({QStringLiteral("--clip-ref"), QStringLiteral("3:2:1"),
                          QStringLiteral("--clip-ref"), QStringLiteral("@1.0:5:0"), m_input, output});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // No version was asked for, so this is version 3 and the media starts at byte 184.
    QCOMPARE(int(ReadAll(output)[0]), 3);

    const QList<AudioPacket> original = AudioPackets(m_input);
    const QList<AudioPacket> rewritten = AudioPackets(MediaPart(output, 184));
    QCOMPARE(rewritten.size(), original.size());
    // Finds the packet that "@1.0" should pick by the same rule, from the times in the untouched
    // input.
    int atOneSecond = 0;
    while (atOneSecond < original.size() && original[atOneSecond].seconds < 1.0)
        ++atOneSecond;
    // The packet must exist and must not be packet 3 or an earlier one, so that the two references
    // hit different packets.
    QVERIFY(atOneSecond > 3 && atOneSecond < original.size());

    for (int i = 0; i < original.size(); ++i) {
        // In the six bytes, 3:2:1 ends in 02 01 and @1.0:5:0 in 05 00. An empty array marks a
        // packet that has to stay as it was.
        const QByteArray expected = i == 3 ? QByteArray::fromHex("000000000201")
                                  : i == atOneSecond ? QByteArray::fromHex("000000000500")
                                  : QByteArray();
        if (expected.isEmpty()) {
            QVERIFY2(rewritten[i].size == original[i].size && rewritten[i].head == original[i].head,
                     qPrintable(QStringLiteral("packet %1 is copied").arg(i)));
        } else {
            QCOMPARE(rewritten[i].head, expected);
            QCOMPARE(rewritten[i].size, 6);
            // The new packet keeps the time of the one it replaces, or the sound after it would
            // shift.
            QCOMPARE(rewritten[i].seconds, original[i].seconds);
        }
    }
}

void TestQuillPack::overlayBlock()
{
    if (!m_hasWebP)
        QSKIP("ffmpeg has no libwebp encoder");
    const QString output = Path(QStringLiteral("block.bin"));
    // The output option is left out here, so that the same arguments can be run a second time for
    // the base64 form.
    const QStringList arguments{QStringLiteral("overlay"), QStringLiteral("--period"), QStringLiteral("7"),
                                QStringLiteral("--margin"), QStringLiteral("300"),
                                QStringLiteral("--pos"), QStringLiteral("1:lt,0:c"),
                                QStringLiteral("--pos"), QStringLiteral("1:b"),
                                Path(QStringLiteral("a.webp")), Path(QStringLiteral("b.webp"))};
    const Run run = Pack(arguments + QStringList{QStringLiteral("-o"), output});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QByteArray block = ReadAll(output);
    QCOMPARE(block.mid(31, 2), QByteArray::fromHex("0007"));
    // 300 is 0x012C, stored high byte first like the period before it.
    QCOMPARE(block.mid(33, 2), QByteArray::fromHex("012C"));
    // The two --pos options join into one list of three: 1:lt is 15, 0:c is 00 and 1:b is 18. The
    // first hex digit is the picture's number.
    const QByteArray cycle = QByteArray::fromHex("150018");
    // The list repeats over 500 slots in bytes 35 to 534 and is cut off where they end: 500 is 166
    // rounds of three and two more.
    for (int slot = 0; slot < 500; ++slot)
        QVERIFY2(block[35 + slot] == cycle[slot % 3], qPrintable(QStringLiteral("slot %1").arg(slot)));
    // The pictures follow the slots in command line order, each with a two-byte length, high byte
    // first, before its unchanged bytes.
    int at = 535;
    for (const QString &name : {QStringLiteral("a.webp"), QStringLiteral("b.webp")}) {
        const QByteArray picture = ReadAll(Path(name));
        QCOMPARE(block.mid(at, 2).toHex().toInt(nullptr, 16), picture.size());
        QCOMPARE(block.mid(at + 2, picture.size()), picture);
        at += 2 + picture.size();
    }
    // After the last picture come the 32 bytes of the hash and nothing else.
    QCOMPARE(block.size(), at + 32);
    // The hash covers all that comes before it, the slots and the pictures included.
    QCOMPARE(block.right(32), QCryptographicHash::hash(block.left(at), QCryptographicHash::Sha256));

    const QString text = Path(QStringLiteral("block.b64"));
    const Run base64 = Pack(arguments + QStringList{QStringLiteral("--base64"), QStringLiteral("-o"), text});
    QVERIFY2(base64.exitCode == 0, qPrintable(base64.err));
    // Decoding must give the very bytes of the first run, so this also shows that the same
    // arguments produce the same block.
    QCOMPARE(QByteArray::fromBase64(ReadAll(text)), block);
}

void TestQuillPack::refusedCommandLines_data()
{
    // In the arguments IN, TXT, AAC, A, B and C stand for the fixtures; OUT for the output.
    QTest::addColumn<QString>("arguments");
    // Code 2 goes with a command line that is refused as written, such as an unknown option or a
    // missing output. Code 1 goes with what turns up later, such as a file that cannot be opened,
    // and also with a period of 0.
    QTest::addColumn<int>("exitCode");
    // A part of the text expected on standard error, not the whole message.
    QTest::addColumn<QString>("message");
    QTest::newRow("version 4") << "--version 4 IN OUT" << 2 << "--version";
    QTest::newRow("no output named") << "IN" << 2 << "one input and one output";
    QTest::newRow("unknown option") << "--bogus IN OUT" << 2 << "bogus";
    QTest::newRow("missing input") << "nowhere.mp4 OUT" << 1 << "cannot open";
    QTest::newRow("input is not media") << "TXT OUT" << 1 << "notes.txt";
    // Piece 10 is refused as an argument, while piece 9 in a row below gets further and fails on
    // its offset.
    QTest::newRow("clip piece 10") << "--clip-ref 0:10:0 IN OUT" << 2 << "--clip-ref";
    QTest::newRow("clip packet beyond the stream") << "--clip-ref 100000:0:0 IN OUT" << 1 << "no audio packet 100000";
    // The input lasts two seconds, so no packet lies at or after 30 s.
    QTest::newRow("clip time beyond the stream") << "--clip-ref @30:0:0 IN OUT" << 1 << "at or after 30";
    QTest::newRow("clip runs past the clip") << "--clip-ref 0:9:200 IN OUT" << 1 << "past the clip";
    // The raw AAC reader rebuilds packets from the byte stream, so a six-byte reference would not
    // come back as a packet of its own.
    QTest::newRow("container breaks clip references") << "--clip-ref 5:1:0 AAC OUT" << 1 << "does not keep clip references intact";
    // The pieces differ, yet both references want packet 3, and one packet can hold just one of
    // them.
    QTest::newRow("two references, one packet") << "--clip-ref 3:0:0 --clip-ref 3:1:0 IN OUT" << 1 << "two clip references";
    QTest::newRow("overlay without period") << "overlay -o OUT A" << 2 << "--period";
    QTest::newRow("overlay period 0") << "overlay --period 0 -o OUT A" << 1 << "period";
    QTest::newRow("overlay pictures of two sizes") << "overlay --period 5 -o OUT A C" << 1 << "all must match";
    QTest::newRow("overlay picture not WebP") << "overlay --period 5 -o OUT A IN" << 1 << "not a WebP";
    // Pictures are counted from 0, so A and B are 0 and 1 and there is no picture 2.
    QTest::newRow("overlay position names a missing picture") << "overlay --period 5 --pos 2:l -o OUT A B" << 1 << "image 2";
    // Left and right exclude each other, so the position itself is refused with code 2.
    QTest::newRow("overlay bad position") << "overlay --period 5 --pos 1:lr -o OUT A B" << 2 << "--pos";
}

void TestQuillPack::refusedCommandLines()
{
    QFETCH(QString, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QStringList list = arguments.split(QLatin1Char(' '));
    // The overlay rows all name picture A, so looking for it finds the ones that need WebP. This
    // has to run before the loop below replaces the letters with paths.
    if (list.contains(QLatin1String("A")) && !m_hasWebP)
        QSKIP("ffmpeg has no libwebp encoder");

    // The rows share this path. A file left by one of them would also fail the rows after it.
    const QString output = Path(QStringLiteral("refused.out"));
    for (QString &argument : list) {
        // Whole arguments are matched, so the letters inside an option such as --period are left
        // alone. Names without a fixture, like nowhere.mp4, pass through unchanged.
        static const QHash<QString, QString> fixtures{
            {QStringLiteral("IN"), QStringLiteral("in.mp4")}, {QStringLiteral("TXT"), QStringLiteral("notes.txt")},
            {QStringLiteral("AAC"), QStringLiteral("tone.aac")},
            {QStringLiteral("A"), QStringLiteral("a.webp")}, {QStringLiteral("B"), QStringLiteral("b.webp")},
            {QStringLiteral("C"), QStringLiteral("c.webp")}};
        if (argument == QLatin1String("OUT"))
            argument = output;
        else if (fixtures.contains(argument))
            argument = Path(fixtures[argument]);
    }
    const Run run = Pack(list);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Holds also for refusals that come after the inputs were opened, such as a clip reference
    // beyond the stream: no partial file may stay behind.
    QVERIFY2(!QFile::exists(output), "a refused command leaves no output");
}

QTEST_GUILESS_MAIN(TestQuillPack)
#include "tst_quillpack.moc"
