/*
 * Checks how MText lays out course text and which pictures and links it accepts. initTestCase
 * writes three pictures into a temporary folder that the tests share, and each slot ending in
 * _data feeds rows to the test of the same name. The layout tests show a text and compare what
 * Paragraphs and PictureWidths read back from the view's document. The tests of size limits and
 * file names also call the picture readers directly.
 */
#include "CoursePicture.h"
#include "LinuxPlatform.h"
#include "MText.h"
#include "TextPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QtTest>

namespace {
// Notes each address it is asked to open and reports success, so no browser or mail program starts
// during the test.
class LinkRecorder : public LinuxPlatform
{
public:
    bool OpenUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    QList<QUrl> urls;
};

// What each paragraph of the view holds: its text with "[name]" for every
// picture, and "*" in front when the paragraph is a centred picture paragraph.
QStringList Paragraphs(const MText &view)
{
    QStringList paragraphs;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Neighbouring characters of equal format form one fragment. The same picture twice is
            // therefore one fragment of length 2, and the repeat turns it into "[a][a]".
            if (fragment.charFormat().isImageFormat())
                text += QString("[%1]").arg(QFileInfo(fragment.charFormat().toImageFormat().name()).baseName())
                            .repeated(fragment.length());
            else
                text += fragment.text();
        }
        // Both conditions are needed, since the title is centred too but holds no picture. A
        // literal "[" in a centred text would also earn the star.
        const bool centred = block.blockFormat().alignment() & Qt::AlignHCenter;
        paragraphs << (centred && text.contains('[') ? "*" : "") + text.trimmed();
    }
    return paragraphs;
}

// The width each picture is shown at, in document order.
QList<int> PictureWidths(const MText &view)
{
    QList<int> widths;
    QTextCursor cursor(view.document());
    for (int position : view.Pictures()) {
        // A cursor reports the format of the character before it, so it has to stand one past the
        // picture.
        cursor.setPosition(position + 1);
        widths << int(cursor.charFormat().toImageFormat().width());
    }
    return widths;
}
}

class TestTextView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // At a quarter of the width in height, "wide" is too broad for a 600-pixel view, while "a"
        // and "b" fit. Their different widths tell them apart in the results.
        for (const auto &[name, width] : {std::pair{"wide", 2000}, {"a", 80}, {"b", 90}}) {
            QImage image(width, width / 4, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(Picture(name)));
        }
    }

    void layOutParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        const QString a = Tag("a"), b = Tag("b");
        // Each expected list begins with "title" because Show puts the title into a paragraph of
        // its own.
        QTest::newRow("picture first") << a + "after" << QStringList{"title", "*[a]", "after"};
        QTest::newRow("picture inside text")
            << "<p>before" + a + "after</p>" << QStringList{"title", "before", "*[a]", "after"};
        QTest::newRow("adjacent pictures share a paragraph")
            << "<p>x" + a + b + "y</p>" << QStringList{"title", "x", "*[a][b]", "y"};
        QTest::newRow("the same picture twice") << "<p>x" + a + a + "y</p>" << QStringList{"title", "x", "*[a][a]", "y"};
        QTest::newRow("separate pictures")
            << "<p>x" + a + "m" + b + "y</p>" << QStringList{"title", "x", "*[a]", "m", "*[b]", "y"};
        // The picture starts a new paragraph anyway, so a break kept before it would leave an
        // empty line.
        QTest::newRow("break before a picture dropped")
            << "<p>x<br/>  \n" + a + "y</p>" << QStringList{"title", "x", "*[a]", "y"};
        QTest::newRow("break without slash dropped")
            << "<p>x<br>" + a + "y</p>" << QStringList{"title", "x", "*[a]", "y"};
        // A kept break is a line separator inside the same paragraph, and the space after it
        // disappears.
        QTest::newRow("break before text kept")
            << "<p>x<br/> y</p>" << QStringList{"title", QString("x") + QChar(QChar::LineSeparator) + "y"};
    }

    void layOutParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        MText view;
        view.resize(600, 400);
        view.Show("title", text, m_dir.path());
        QCOMPARE(Paragraphs(view), paragraphs);
        QVERIFY(view.isVisible());
    }

    void headingIsTheCentredTitle()
    {
        MText view;
        view.Show("linear algebra", "<p>text</p>", m_dir.path());
        const QTextBlock heading = view.document()->begin();
        QCOMPARE(heading.text(), QString("linear algebra"));
        QVERIFY(heading.blockFormat().alignment() & Qt::AlignHCenter);
        // The text after the heading is set at 125 percent of the normal line height.
        QVERIFY(heading.next().blockFormat().lineHeightType() == QTextBlockFormat::ProportionalHeight);
        QCOMPARE(heading.next().blockFormat().lineHeight(), 125.0);
    }

    void picturesShrinkToTheViewOnly()
    {
        MText view;
        view.resize(600, 400);
        view.Show("title", "<p>x" + Tag("wide") + Tag("a") + "</p>", m_dir.path());
        // A picture may be as wide as the view less 42 pixels: 600 gives 558, and 80 fits. At 3000
        // the limit is 2958, but the picture stays at its own 2000. At 100 the limit is 58, so
        // both shrink.
        QCOMPARE(PictureWidths(view), (QList<int>{558, 80}));
        view.resize(3000, 400);
        QCOMPARE(PictureWidths(view), (QList<int>{2000, 80}));
        view.resize(100, 400);
        QCOMPARE(PictureWidths(view), (QList<int>{58, 58}));

        // A new text forgets the pictures of the last one.
        view.Show("title", "<p>plain</p>", m_dir.path());
        QVERIFY(view.Pictures().isEmpty());
    }

    void picturesOfAFolderNamedWithHashAndPercent()
    {
        // In an address "#" and "?" end the path and "%" starts an escape, so a folder name used
        // there without encoding would lead elsewhere.
        const QString data = m_dir.filePath("C# 100% ?/data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(Picture("a"), data + "/a.png"));
        MText view;
        view.resize(600, 400);
        // The text names /img/a.png while the file lies in the data folder. The width of 80 shows
        // that the one was mapped to the other.
        view.Show("title", TextWithPictureFolder("<p>x<img src='/img/a.png'>y</p>", data), data);
        QCOMPARE(PictureWidths(view), QList<int>{80});
    }

    // Every source but a file inside the text's picture folder loads nothing.
    void picturesLoadOnlyFromThePictureFolder_data()
    {
        QTest::addColumn<QString>("source");
        const QString folder = m_dir.filePath("course/data");
        QTest::newRow("file beside the folder") << Picture("a");
        QTest::newRow("file address beside the folder") << QUrl::fromLocalFile(Picture("a")).toString();
        // This resolves to a.png in the temporary folder, which exists, so a width of 0 means
        // refused and not missing.
        QTest::newRow("climbing out") << folder + "/../../a.png";
        QTest::newRow("relative") << "a.png";
        // The path itself is inside the folder and valid; the host alone makes the difference.
        QTest::newRow("file address with a host") << "file://127.0.0.1" + folder + "/in.png";
        QTest::newRow("web address") << "http://127.0.0.1:9/in.png";
    }

    void picturesLoadOnlyFromThePictureFolder()
    {
        QFETCH(QString, source);
        const QString folder = m_dir.filePath("course/data");
        QVERIFY(QDir().mkpath(folder));
        // The result is not checked because copy() does not overwrite: from the second row on the
        // file is already there.
        QFile::copy(Picture("a"), folder + "/in.png");
        // The relative name would be found in the working folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        MText view;
        view.resize(600, 400);
        view.Show("title", "<p>x<img src=\"" + source.toHtmlEscaped() + "\"><img src='" + folder + "/in.png'></p>",
                  folder);
        // A refused picture has width 0. The second one lies inside the folder and must show at
        // 80, which proves that loading works in this view.
        QCOMPARE(PictureWidths(view), (QList<int>{0, 80}));
        QDir::setCurrent(previous);
    }

    // Pictures come from outside: one whose header claims a size beyond the
    // limit is refused before anything is allocated for it.
    void picturesBeyondTheSizeLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        auto encoded = [](int width, int height, const char *format) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        auto png = [&](int width, int height) { return encoded(width, height, "PNG"); };
        // A bitmap header alone, claiming 20000 x 20000 pixels of 24 bits.
        QByteArray bitmap("BM");
        // The fields are copied in the machine's byte order, which has to be little-endian as in
        // the format. With "BM" and the 28 bytes that follow, the whole comes to 54 bytes, while
        // the claimed pixels would take 1.2 GB.
        for (const quint32 field : {54u, 0u, 54u, 40u, 20000u, 20000u})
            bitmap += QByteArray(reinterpret_cast<const char *>(&field), 4);
        bitmap += QByteArray("\x01\x00\x18\x00", 4) + QByteArray(24, '\0');
        QTest::newRow("widest allowed") << png(kMaxPictureSide, 1) << QSize(kMaxPictureSide, 1);
        QTest::newRow("one pixel wider") << png(kMaxPictureSide + 1, 1) << QSize();
        QTest::newRow("one pixel taller") << png(1, kMaxPictureSide + 1) << QSize();
        // Both sides are shorter than the 16129 accepted further down, so only the area of
        // 33,562,624 pixels can cause the refusal.
        QTest::newRow("too many pixels") << png(8192, 4097) << QSize();
        QTest::newRow("header claiming a huge bitmap") << bitmap << QSize();
        // One pixel in a GIF whose logical screen, which Qt's reader allocates
        // whole, is taller than the limit.
        const QByteArray tallGif("GIF89a\x01\x00\x01\x40\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                 ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 35);
        QTest::newRow("GIF screen beyond the limit") << tallGif << QSize();
        // 35 bytes whose screen claims 16000 x 16000: each side fits, the area (1 GiB) does not.
        QTest::newRow("GIF screen of 16000 x 16000") << QByteArray(tallGif).replace(6, 4, "\x80\x3e\x80\x3e", 4) << QSize();
        // Bytes 8 and 9 are the screen height, low byte first: 0x4001 is 16385 in tallGif, and
        // 0x3f in byte 9 makes it 0x3f01, which is 16129.
        QTest::newRow("GIF screen within the limit") << QByteArray(tallGif).replace(9, 1, "\x3f", 1) << QSize(1, 16129);
        // A small screen whose one frame sits far beyond it: Qt's reader
        // grows its area to hold the frame.
        QByteArray farFrame(tallGif);
        // The first replacement brings the screen down to 1 x 1, so that the frame's position is
        // the only thing out of range.
        farFrame.replace(8, 2, "\x01\x00", 2).replace(22, 2, "\x00\x50", 2); // frame top 20480
        QTest::newRow("GIF frame far beyond its screen") << farFrame << QSize();
        QTest::newRow("not a picture") << QByteArray("<p>text</p>") << QSize();
        // An icon file is a directory of images; Qt's reader allocates what an
        // entry claims before reading it.
        const QByteArray icon = encoded(16, 16, "ICO");
        QTest::newRow("icon") << icon << QSize(16, 16);
        QByteArray farIcon = icon;
        const quint32 claimed = 0x7ffffff0;
        // The directory begins with 6 bytes, and the length of the image data is at offset 8 of
        // the first entry. It now claims almost 2 GiB.
        farIcon.replace(6 + 8, 4, reinterpret_cast<const char *>(&claimed), 4);
        QTest::newRow("icon entry beyond the file") << farIcon << QSize();
        // Directory and first entry take 6 + 16 = 22 bytes, so 12 bytes end inside the entry.
        QTest::newRow("icon directory beyond the file") << icon.left(12) << QSize();
    }
    void picturesBeyondTheSizeLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QImage picture = ReadCoursePictureBytes(bytes);
        // An invalid QSize in a row means that the picture must be refused.
        QCOMPARE(picture.isNull(), !size.isValid());
        if (size.isValid())
            QCOMPARE(picture.size(), size);

        // The text view shows such a picture as one that does not load.
        const QString folder = m_dir.filePath("limits/data");
        QVERIFY(QDir().mkpath(folder));
        // The name ends in .png whatever the bytes are. The icon and GIF rows therefore also show
        // that the view goes by content, not by file name.
        QFile file(folder + "/p.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        MText view;
        view.resize(600, 400);
        view.Show("title", "<p><img src='" + folder + "/p.png'></p>", folder);
        // In a 600-pixel view the widest allowed picture shows at 558, the 16-pixel icon at 16 and
        // a refused one at 0.
        QCOMPARE(PictureWidths(view), QList<int>{size.isValid() ? qMin(558, size.width()) : 0});
    }

    // Every view reads a course picture by its name in the course's "data"
    // folder: a plain file name of a file inside that folder, nothing else.
    void picturesReadOnlyByPlainNameInsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        QTest::newRow("plain name") << "in.png" << true;
        QTest::newRow("link to a picture inside") << "inner-link.png" << true;
        QTest::newRow("absolute") << Picture("a") << false;
        QTest::newRow("parent folder") << "../out.png" << false;
        QTest::newRow("climbing through a folder") << "a/../../out.png" << false;
        QTest::newRow("sub-folder") << "a/in.png" << false;
        QTest::newRow("backslash") << "a\\in.png" << false;
        // The name is plain and lies in the folder, so the reader has to look at where the link
        // leads.
        QTest::newRow("link leading out") << "outer-link.png" << false;
        QTest::newRow("the folder itself") << "." << false;
        QTest::newRow("empty") << "" << false;
    }
    void picturesReadOnlyByPlainNameInsideTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, read);
        const QString course = m_dir.filePath("named");
        const QString folder = course + "/data";
        QVERIFY(QDir().mkpath(folder + "/a"));
        // The files behind the refused names really exist, even the one with a backslash in its
        // name, so a null image cannot come from a missing file. They stay from row to row, hence
        // the check before copying.
        for (const QString &path : {folder + "/in.png", folder + "/a/in.png", folder + "/a\\in.png", course + "/out.png"})
            QVERIFY(QFile::exists(path) || QFile::copy(Picture("a"), path));
        QFile::link(folder + "/in.png", folder + "/inner-link.png");
        QFile::link(course + "/out.png", folder + "/outer-link.png");
        const QImage picture = ReadCoursePictureFile(folder, name);
        QCOMPARE(!picture.isNull(), read);
        // No folder, or a relative one, reads nothing either.
        QVERIFY(ReadCoursePictureFile(QString(), "in.png").isNull());
    }

    void linksOpenOnlyWebAndMail()
    {
        LinkRecorder platform;
        Platform::Install(&platform);
        MText view;
        view.Show("title", "<p><a href='file:///etc/passwd'>x</a></p>", m_dir.path());
        // With both settings off the browser follows no link itself, and a click arrives only as
        // anchorClicked, which the loop below emits directly.
        QVERIFY(!view.openLinks() && !view.openExternalLinks());
        for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "https://x.test/a", "mailto:a@x.test"})
            emit view.anchorClicked(QUrl(link));
        QCOMPARE(platform.urls, (QList<QUrl>{QUrl("https://x.test/a"), QUrl("mailto:a@x.test")}));
        QCOMPARE(view.document()->begin().text(), QString("title")); // the view stayed on its text
    }

private:
    QString Picture(const QString &name) const { return m_dir.filePath(name + ".png"); }
    // The path goes between single quotes as it stands, so the temporary folder's path must not
    // contain one.
    QString Tag(const QString &name) const { return "<img src='" + Picture(name) + "'>"; }

    QTemporaryDir m_dir;
};

// MText is a widget and needs the application object that this macro creates before the tests run.
QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
