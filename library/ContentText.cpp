/*
 * Turns values of content rows into display texts and file paths. The functions keep no state
 * between calls apart from constant patterns.
 */
#include "ContentText.h"

#include "Colors.h"
#include "CourseDocuments.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTime>

QString TimeLabelText(qint64 seconds)
{
    constexpr qint64 kDay = 24 * 60 * 60;
    // QTime wraps around midnight; past it there is no time of day to show.
    if (seconds < 0 || seconds >= kDay)
        return QString();
    // Strips an hour of 0 and one zero after it: 600 gives "0:10:00", then "10:00"; 5 gives
    // "0:00:05", then "0:05". 36000 stays "10:00:00", as the text must start with "0:".
    static const QRegularExpression leadingZero(QStringLiteral("^0:0?"));
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("h:mm:ss")).remove(leadingZero);
}

bool HasVisibleText(const QString &richText)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    return !QTextDocumentFragment::fromHtml(richText).toPlainText().remove(space).isEmpty();
}

QString DescriptionHtml(const QString &desc, const QString &prefix)
{
    // Both texts go in as markup, unescaped. The colour is fixed at the time of the call.
    return QStringLiteral("<style>a {color: ") + QLatin1String(Colors::Current().Match)
           + QStringLiteral("}</style><div style='line-height: 1.1;'>") + prefix + desc
           + QStringLiteral("</div>");
}

QString MediaFilePath(const QString &courseFolder, const QByteArray &id, bool low)
{
    // A 12-byte id gives the 24 digits that IsMediaFileName expects; DeleteCourseFiles leaves
    // other names in place.
    return QDir(courseFolder).filePath(IdHex(id) + (low ? QStringLiteral("L.quill") : QStringLiteral(".quill")));
}
