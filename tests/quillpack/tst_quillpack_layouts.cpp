// The byte layouts quill-pack writes, checked against offsets written out here
// rather than the library's own constants.
#include "ClipReference.h"
#include "MediaHeader.h"
#include "OverlayBlock.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace quillpack;

namespace {
// Byte i holds first + i, wrapping past 255. Counting(32, 0x40) runs from 0x40 to 0x5F with no
// value repeated, so a digest written shifted, reversed or cut short can't compare equal.
QByteArray Counting(int size, int first = 0)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// Carries the RIFF/WEBP signature; the block builder does not decode pictures.
QByteArray FakeWebP(int size, char fill)
{
    // The explicit length of 12 is needed because the literal holds NUL bytes; without it the
    // array would end after "RIFF".
    QByteArray bytes("RIFF\0\0\0\0WEBP", 12);
    // size counts the signature too, so FakeWebP(20, 'a') is 12 signature bytes and 8 of fill.
    // Callers pass at least 12.
    bytes.append(QByteArray(size - bytes.size(), fill));
    return bytes;
}

int BigEndian16(const QByteArray &bytes, int offset)
{
    // The quint8 casts stop bytes from 0x80 up being sign-extended where char is signed. Bytes AB
    // CD then give 0xAB00 | 0xCD = 43981 and not a negative number. The caller must keep offset +
    // 1 inside the array.
    return quint8(bytes[offset]) << 8 | quint8(bytes[offset + 1]);
}
}

// Qt Test runs each test slot once per row that the slot of the same name ending in _data has
// added, and QFETCH reads a column of the current row by name. A column's name and type must
// therefore match between the two slots.
class TestQuillPackLayouts : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void clipReferencePayload_data();
    void clipReferencePayload();
    void clipReferenceParsing_data();
    void clipReferenceParsing();
    void overlayPosition_data();
    void overlayPosition();
    void overlayBlock_data();
    void overlayBlock();
    void overlayBlockRefused_data();
    void overlayBlockRefused();
};

void TestQuillPackLayouts::header_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("low");
    // -1 marks a refused version: HeaderLength must return it and BuildHeader must return an empty
    // array.
    QTest::addColumn<int>("length");
    QTest::newRow("version 0") << 0 << false << 186;
    QTest::newRow("version 1") << 1 << false << 184;
    QTest::newRow("version 2") << 2 << false << 186;
    QTest::newRow("version 3") << 3 << false << 184;
    QTest::newRow("version 3, low variant") << 3 << true << 184;
    QTest::newRow("version 4 refused") << 4 << false << -1;
    QTest::newRow("version -1 refused") << -1 << false << -1;
}

void TestQuillPackLayouts::header()
{
    QFETCH(int, version);
    QFETCH(bool, low);
    QFETCH(int, length);

    QCOMPARE(HeaderLength(version), length);
    HeaderFields fields;
    fields.version = version;
    fields.variant = low ? Variant::Low : Variant::Full;
    // No byte value repeats within either number, so a wrong byte order or field width shows up in
    // the comparison. The duration also has its top bit set, which checks that it is handled as
    // unsigned.
    fields.mediaSize = Q_UINT64_C(0x0102030405060708);
    fields.durationMs = 0xA0B0C0D0;
    fields.mediaDigest = Counting(32, 0x40);
    const QByteArray header = BuildHeader(fields);
    if (length < 0) {
        QVERIFY(header.isEmpty());
        return;
    }

    // The fields are packed without gaps: version at 0, tag at 1, variant at 5, size at 6,
    // duration at 14, digest at 18. They end at 50, and the rest is zero: 136 bytes for a length
    // of 186, 134 for 184.
    QCOMPARE(header.size(), length);
    QCOMPARE(int(header[0]), version);
    QCOMPARE(header.mid(1, 4), QByteArray("QLMF"));
    QCOMPARE(int(header[5]), low ? 1 : 0);
    QCOMPARE(header.mid(6, 8), QByteArray::fromHex("0102030405060708"));
    QCOMPARE(header.mid(14, 4), QByteArray::fromHex("A0B0C0D0"));
    QCOMPARE(header.mid(18, 32), Counting(32, 0x40));
    QCOMPARE(header.mid(50), QByteArray(length - 50, '\0'));

    // Only accepted versions get this far, so with 31 digest bytes left the refusal can come from
    // nothing but the digest.
    fields.mediaDigest.chop(1);
    QVERIFY2(BuildHeader(fields).isEmpty(), "a digest that is not 32 bytes is refused");
}

void TestQuillPackLayouts::clipReferencePayload_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("payload");  // hex; empty = refused
    // Kept apart from the payload because a reference can be encodable and still point past the
    // clip. The rows for piece 9, offset 3 at 8 kHz and for rate 0 have a payload but do not fit.
    QTest::addColumn<bool>("fits");
    QTest::newRow("first piece") << 0 << 0 << 8000 << QByteArray("000000000000") << true;
    // The payload is four zero bytes, then piece and offset in one byte each, so piece 9 and
    // offset 2 end in 09 02. This row and the next pin the limit at 8 kHz: offset 2 fits, offset 3
    // does not.
    QTest::newRow("last piece, last whole frame at 8 kHz") << 9 << 2 << 8000 << QByteArray("000000000902") << true;
    QTest::newRow("one frame past the clip at 8 kHz") << 9 << 3 << 8000 << QByteArray("000000000903") << false;
    QTest::newRow("deep offset at 44.1 kHz") << 5 << 20 << 44100 << QByteArray("000000000514") << true;
    QTest::newRow("largest offset byte past the clip") << 9 << 255 << 48000 << QByteArray("0000000009ff") << false;
    QTest::newRow("no sample rate") << 0 << 0 << 0 << QByteArray("000000000000") << false;
    // From here on the values can't be encoded at all: pieces run from 0 to 9 and the offset has
    // to fit one byte.
    QTest::newRow("piece 10") << 10 << 0 << 48000 << QByteArray() << false;
    QTest::newRow("negative piece") << -1 << 0 << 48000 << QByteArray() << false;
    QTest::newRow("offset beyond a byte") << 0 << 256 << 48000 << QByteArray() << false;
}

void TestQuillPackLayouts::clipReferencePayload()
{
    QFETCH(int, piece);
    QFETCH(int, offset);
    QFETCH(int, rate);
    QFETCH(QByteArray, payload);
    QFETCH(bool, fits);
    // An empty hex string decodes to an empty array, so this one comparison covers refused rows as
    // well.
    QCOMPARE(ClipReferencePayload(piece, offset), QByteArray::fromHex(payload));
    QCOMPARE(ClipReferenceFits(piece, offset, rate), fits);
}

void TestQuillPackLayouts::clipReferenceParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // A reference names its packet by index or, after "@", by time in seconds; the one not given
    // stays -1.
    QTest::addColumn<qint64>("packetIndex");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("offset");
    QTest::newRow("by index") << "12:3:1" << true << qint64(12) << -1.0 << 3 << 1;
    QTest::newRow("by time") << "@1.5:9:0" << true << qint64(-1) << 1.5 << 9 << 0;
    // In refused rows the last four values are only filler, as the test returns before reading
    // them.
    QTest::newRow("two fields") << "12:3" << false << qint64(-1) << -1.0 << 0 << 0;
    QTest::newRow("piece 10") << "0:10:0" << false << qint64(-1) << -1.0 << 0 << 0;
    QTest::newRow("offset 256") << "0:1:256" << false << qint64(-1) << -1.0 << 0 << 0;
    QTest::newRow("negative index") << "-1:0:0" << false << qint64(-1) << -1.0 << 0 << 0;
    QTest::newRow("negative time") << "@-1:0:0" << false << qint64(-1) << -1.0 << 0 << 0;
    QTest::newRow("not a number") << "a:1:1" << false << qint64(-1) << -1.0 << 0 << 0;
}

void TestQuillPackLayouts::clipReferenceParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<ClipReference> reference = ParseClipReference(text);
    QCOMPARE(reference.has_value(), valid);
    // A refused text leaves the optional empty, so it must not be dereferenced below.
    if (!valid)
        return;
    QTEST(reference->packetIndex, "packetIndex");
    QTEST(reference->seconds, "seconds");
    QTEST(reference->piece, "piece");
    QTEST(reference->offset, "offset");
}

void TestQuillPackLayouts::overlayPosition_data()
{
    QTest::addColumn<QString>("text");
    // An int rather than a byte, so that -1 lies outside the 0 to 255 a real flag can take.
    QTest::addColumn<int>("flag");  // -1 = refused
    // The high four bits hold the image number and the low four the edges. Left with top is 5, so
    // "2:lt" is 2 * 16 + 5 = 0x25; right with bottom is 0xA, so "1:rb" is 0x1A.
    QTest::newRow("image 2, left and top") << "2:lt" << 0x25;
    QTest::newRow("image 1, right and bottom") << "1:rb" << 0x1A;
    QTest::newRow("letters in any order") << "3:tl" << 0x35;
    QTest::newRow("image alone is centred") << "0" << 0x00;
    QTest::newRow("c is centred") << "4:c" << 0x40;
    QTest::newRow("last image, bottom only") << "15:b" << 0xF8;
    // A hex byte is taken as the finished flag: 0x1a gives the same result as "1:rb" above.
    QTest::newRow("raw byte") << "0x1a" << 0x1A;
    // Image numbers stop at 15, the most that four bits hold.
    QTest::newRow("image 16") << "16:l" << -1;
    QTest::newRow("left and right") << "1:lr" << -1;
    QTest::newRow("top and bottom") << "1:tb" << -1;
    QTest::newRow("edge twice") << "1:ll" << -1;
    QTest::newRow("unknown edge") << "1:x" << -1;
    QTest::newRow("raw byte too large") << "0x100" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestQuillPackLayouts::overlayPosition()
{
    QFETCH(QString, text);
    QFETCH(int, flag);
    const std::optional<quint8> parsed = ParseOverlayPosition(text);
    QCOMPARE(parsed ? int(*parsed) : -1, flag);
}

void TestQuillPackLayouts::overlayBlock_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QList<QByteArray>>("images");
    QTest::newRow("one picture, default table")
        << 1 << 0 << QByteArray() << QList<QByteArray>{FakeWebP(20, 'a')};
    // A picture of 300 bytes has the length 0x012C, so its high byte matters. The table's 3
    // entries do not divide the 500 slots: 166 full rounds fill 498, and the last two slots get 25
    // and 1A.
    QTest::newRow("two-byte fields, entry longer than 255, table repeats")
        << 0x1234 << 0xABCD << QByteArray::fromHex("251A00")
        << QList<QByteArray>{FakeWebP(300, 'a'), FakeWebP(17, 'b'), FakeWebP(40, 'c')};
    QList<QByteArray> sixteen;
    // Sizes run from 12 to 27 and the fill letter changes too, so pictures written in the wrong
    // order are noticed. The first is the bare signature.
    for (int i = 0; i < 16; ++i)
        sixteen.append(FakeWebP(12 + i, char('a' + i)));
    // Both table bytes name image 15, the last of the sixteen, which is the highest number an
    // entry can hold.
    QTest::newRow("largest fields, sixteen pictures")
        << 65535 << 65535 << QByteArray::fromHex("F0F4") << sixteen;
}

void TestQuillPackLayouts::overlayBlock()
{
    QFETCH(int, period);
    QFETCH(int, margin);
    QFETCH(QByteArray, table);
    QFETCH(QList<QByteArray>, images);

    OverlayContent content;
    content.period = period;
    content.margin = margin;
    content.table = table;
    content.images = images;
    QString error;
    const QByteArray block = BuildOverlayBlock(content, &error);
    // Checked before any offset is read, since indexing an empty block would be out of range; the
    // builder's own message explains the failure.
    QVERIFY2(!block.isEmpty(), qPrintable(error));

    QCOMPARE(block.left(31), QByteArray("QLOV") + QByteArray(27, '\0'));
    QCOMPARE(BigEndian16(block, 31), period);
    QCOMPARE(BigEndian16(block, 33), margin);
    for (int slot = 0; slot < 500; ++slot) {
        // Slots take the table's entries in turn, starting over at its end. With no table given,
        // they are all 0, which is image 0, centred.
        const char expected = table.isEmpty() ? '\0' : table[slot % table.size()];
        QVERIFY2(block[35 + slot] == expected, qPrintable(QStringLiteral("slot %1").arg(slot)));
    }
    // Pictures start right after the 500 slots, at 35 + 500. Each is a two-byte length followed by
    // its bytes, so at moves on by 2 + size and ends where the digest begins.
    int at = 535;
    for (const QByteArray &image : images) {
        QCOMPARE(BigEndian16(block, at), image.size());
        QCOMPARE(block.mid(at + 2, image.size()), image);
        at += 2 + image.size();
    }
    // The closing SHA-256 covers everything before it and not itself. For the single 20-byte
    // picture, at ends at 535 + 22 = 557 and the block is 589 bytes long.
    QCOMPARE(block.size(), at + 32);
    QCOMPARE(block.right(32), QCryptographicHash::hash(block.left(at), QCryptographicHash::Sha256));
}

void TestQuillPackLayouts::overlayBlockRefused_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QList<QByteArray>>("images");
    // Shared by most rows, so that each row departs from an acceptable block in one respect only.
    const QList<QByteArray> two{FakeWebP(20, 'a'), FakeWebP(20, 'b')};
    QTest::newRow("period 0") << 0 << 0 << QByteArray() << two;
    QTest::newRow("period beyond two bytes") << 65536 << 0 << QByteArray() << two;
    QTest::newRow("negative margin") << 5 << -1 << QByteArray() << two;
    QTest::newRow("margin beyond two bytes") << 5 << 65536 << QByteArray() << two;
    QTest::newRow("no pictures") << 5 << 0 << QByteArray() << QList<QByteArray>();
    QList<QByteArray> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.append(FakeWebP(20, 'a'));
    QTest::newRow("seventeen pictures") << 5 << 0 << QByteArray() << seventeen;
    QTest::newRow("not WebP") << 5 << 0 << QByteArray() << QList<QByteArray>{QByteArray(20, 'x')};
    // One byte more than 65535, the largest length the two-byte field can express.
    QTest::newRow("picture beyond two-byte length") << 5 << 0 << QByteArray()
                                                    << QList<QByteArray>{FakeWebP(65536, 'a')};
    // 0x25 names image 2, but two pictures are numbered 0 and 1. The entry 00 before it is valid,
    // so the check must look past the first one.
    QTest::newRow("table names a missing picture") << 5 << 0 << QByteArray::fromHex("0025") << two;
}

void TestQuillPackLayouts::overlayBlockRefused()
{
    QFETCH(int, period);
    QFETCH(int, margin);
    QFETCH(QByteArray, table);
    QFETCH(QList<QByteArray>, images);
    OverlayContent content;
    content.period = period;
    content.margin = margin;
    content.table = table;
    content.images = images;
    QString error;
    // A refusal has two parts: an empty block, and a message for the caller to show.
    QVERIFY(BuildOverlayBlock(content, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

// Nothing here needs a GUI, so the test runs on a plain QCoreApplication. The moc file has to be
// included because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestQuillPackLayouts)
#include "tst_quillpack_layouts.moc"
