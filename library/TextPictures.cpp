#include "TextPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString TextWithPictureFolder(const QString &text, const QString &dataFolder)
{
    // The source attribute of an <img> tag, quoted either way or not at all.
    static const QRegularExpression source(
        QStringLiteral("((?i:<img\\b[^>]*?\\ssrc)\\s*=\\s*)(?:\"/img/([^\"]*)\"|'/img/([^']*)'|/img/([^\\s>\"']+))"));
    QString shown;
    int copied = 0;
    auto matches = source.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString name = match.captured(2);
        if (name.isEmpty())
            name = match.captured(3);
        if (name.isEmpty())
            name = match.captured(4);
        // The source is an address: "%20" in it stands for a space of the file name.
        const QString file = QDir(dataFolder).filePath(QUrl::fromPercentEncoding(name.toUtf8()));
        const QString address = QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
        shown += text.midRef(copied, match.capturedStart() - copied);
        shown += match.captured(1) + '"' + address.toHtmlEscaped() + '"';
        copied = match.capturedEnd();
    }
    shown += text.midRef(copied);
    return shown;
}

QString CoursePicturePath(const QUrl &url, const QString &dataFolder)
{
    const bool local = url.scheme().isEmpty() || url.scheme() == QLatin1String("file");
    if (!local || !url.host().isEmpty() || dataFolder.isEmpty())
        return {};
    const QString path = url.scheme().isEmpty() ? url.path(QUrl::FullyDecoded) : url.toLocalFile();
    if (!QDir::isAbsolutePath(path))
        return {};
    // Canonical paths: ".." and links cannot lead out of the folder.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return {};
    return file;
}

bool IsCoursePicture(const QUrl &url, const QString &dataFolder)
{
    return !CoursePicturePath(url, dataFolder).isEmpty();
}

namespace {
// Where the markup piece that starts with the '<' at `start` ends: a style
// sheet runs to the first "</style>" after it, any other tag to its '>';
// -1 when no tag starts there. noStyleEndFrom remembers where no "</style>"
// follows any more, so that a text of many unclosed "<style" tags is read in
// one pass instead of one pass per tag.
int MarkupEnd(const QString &html, int start, int &noStyleEndFrom)
{
    static const QRegularExpression styleEnd(QStringLiteral("</style\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QLatin1String style("<style");
    const int after = start + style.size();
    const bool styleStarts = html.midRef(start, style.size()).compare(style, Qt::CaseInsensitive) == 0
                             && (after == html.size() || !(html.at(after).isLetterOrNumber() || html.at(after) == '_')
                                 || html.at(after).unicode() > 127);
    if (styleStarts && start < noStyleEndFrom) {
        const QRegularExpressionMatch close = styleEnd.match(html, after);
        if (close.hasMatch())
            return close.capturedEnd();
        noStyleEndFrom = start;
    }
    const int tagEnd = html.indexOf(QLatin1Char('>'), start);
    return tagEnd < 0 ? -1 : tagEnd + 1;
}
}

QString WithoutPictures(const QString &html)
{
    static const QRegularExpression loadingTag(QStringLiteral("^<\\s*(img|link)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression backgroundAttribute(
        QStringLiteral("\\sbackground\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cssAddress(QStringLiteral("url\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    QString shown;
    int copied = 0;
    int noStyleEndFrom = html.size();
    // Tags, and the style sheets between <style> and </style>.
    for (int start = html.indexOf(QLatin1Char('<')); start >= 0; start = html.indexOf(QLatin1Char('<'), copied)) {
        const int end = MarkupEnd(html, start, noStyleEndFrom);
        if (end < 0)
            break;
        shown += html.midRef(copied, start - copied);
        QString piece = html.mid(start, end - start);
        if (loadingTag.match(piece).hasMatch())
            piece.clear();
        piece.remove(backgroundAttribute);
        // An unknown CSS function makes the declaration invalid, so it is ignored.
        piece.replace(cssAddress, QStringLiteral("none("));
        shown += piece;
        copied = end;
    }
    shown += html.midRef(copied);
    return shown;
}
