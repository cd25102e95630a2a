#include "MText.h"

#include "CoursePicture.h"
#include "Links.h"
#include "TextPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace {
// Room for the document margins of 20 on both sides, and a little more.
constexpr int kPictureAllowance = 42;
constexpr int kDocumentMargin = 20;
// Where a picture's format remembers the width of its image.
constexpr int kNaturalWidthProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat TextParagraph()
{
    QTextBlockFormat format;
    format.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
    return format;
}

QTextBlockFormat PictureParagraph()
{
    QTextBlockFormat format;
    format.setTopMargin(5);
    format.setBottomMargin(10);
    format.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return format;
}
}

MText::MText(QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setLayoutDirection(Qt::RightToLeft);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Texts come from outside: their links may only lead to web pages or mail.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { OpenCourseLink(url); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties flick = QScroller::scroller(viewport())->scrollerProperties();
    flick.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    flick.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    QScroller::scroller(viewport())->setScrollerProperties(flick);

    document()->setDefaultStyleSheet(QStringLiteral("pre {white-space: normal}"));
    document()->setDocumentMargin(kDocumentMargin);
}

void MText::Show(const QString &title, const QString &text, const QString &pictureFolder)
{
    setAccessibleName(title);
    m_pictures.clear();
    m_pictureFolder = pictureFolder;
    // A line break right before a block or a picture would leave an empty line.
    static const QRegularExpression breakBeforeBlock(QStringLiteral("<br/?>\\s*<(pre|img)"));
    QString body = text;
    body.replace(breakBeforeBlock, QStringLiteral("<\\1"));
    setHtml(QStringLiteral("<h2 style='text-align: center;'>") + title + QStringLiteral("</h2>") + body);

    FindPictures();
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(TextParagraph());
    PlacePictures();

    show();
    FitPictures();
}

void MText::FindPictures()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            // Equal pictures side by side share one fragment.
            for (int i = 0; i < fragment.length(); ++i)
                m_pictures << fragment.position() + i;
        }
}

// Starts a centred paragraph at every picture and a normal one after every
// run of adjacent pictures; each break moves the pictures after it by one.
void MText::PlacePictures()
{
    const QList<int> original = m_pictures;
    QTextCursor cursor(document());
    int shift = 0;
    for (int i = 0; i < original.size(); ++i) {
        const bool runStarts = i == 0 || original[i - 1] != original[i] - 1;
        const bool runGoesOn = i + 1 < original.size() && original[i + 1] == original[i] + 1;
        if (runStarts) {
            cursor.setPosition(original[i] + shift);
            cursor.insertBlock(PictureParagraph());
            ++shift;
        }
        m_pictures[i] = original[i] + shift;
        if (!runGoesOn) {
            cursor.setPosition(m_pictures[i] + 1);
            cursor.insertBlock(TextParagraph());
            ++shift;
        }
    }
}

void MText::FitPictures()
{
    QTextCursor cursor(document());
    for (int position : qAsConst(m_pictures)) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        if (!format.isValid())
            continue;
        const int natural = NaturalWidth(format);
        format.setQuality(100);
        format.setWidth(qMin(width() - kPictureAllowance, natural));
        format.clearProperty(QTextFormat::ImageHeight);
        cursor.setCharFormat(format);
    }
}

int MText::NaturalWidth(QTextImageFormat &format) const
{
    const QVariant remembered = format.property(kNaturalWidthProperty);
    if (remembered.isValid())
        return remembered.toInt();
    const QVariant image = document()->resource(QTextDocument::ImageResource, QUrl(format.name()));
    int width = 0;
    if (image.type() == QVariant::Image)
        width = image.value<QImage>().width();
    else if (image.type() == QVariant::Pixmap)
        width = image.value<QPixmap>().width();
    else if (image.type() == QVariant::ByteArray)
        width = QImage::fromData(image.toByteArray()).width();
    format.setProperty(kNaturalWidthProperty, width);
    return width;
}

QVariant MText::loadResource(int type, const QUrl &name)
{
    // Not a null answer: on a null one the document reads a local file itself.
    const QString file = CoursePicturePath(name, m_pictureFolder);
    if (file.isEmpty())
        return QByteArray(" ");
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, name);
    // Decoded here rather than by the document, which would allocate
    // whatever size a damaged picture claims.
    const QImage picture = ReadCoursePictureFile(
        m_pictureFolder, QDir(QFileInfo(m_pictureFolder).canonicalFilePath()).relativeFilePath(file));
    return picture.isNull() ? QVariant(QByteArray(" ")) : QVariant(picture);
}

void MText::resizeEvent(QResizeEvent *event)
{
    FitPictures();
    QTextBrowser::resizeEvent(event);
}
