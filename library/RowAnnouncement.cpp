/*
 * Builds one spoken sentence for a row by appending translated fragments in a fixed order: number,
 * title, kind, time, then states. A fact at its default value adds nothing, so a plain row stays
 * short.
 */
#include "RowAnnouncement.h"

#include "ContentText.h"
#include "WatchedMark.h"

#include <QCoreApplication>

namespace {

QString KindWord(const QString &typeName)
{
    if (typeName == QLatin1String("vid"))
        return QCoreApplication::translate("WContent", "Row Video.");
    if (typeName == QLatin1String("aud"))
        return QCoreApplication::translate("WContent", "Row Audio.");
    if (typeName == QLatin1String("exm"))
        return QCoreApplication::translate("WContent", "Row Exam.");
    if (typeName == QLatin1String("txt"))
        return QCoreApplication::translate("WContent", "Row Text.");
    // An unknown type adds no kind word; the rest of the announcement is still built.
    return QString();
}

} // namespace

// Each part after the title brings its own separator, which differs
// between the languages (the Arabic comma in the right-to-left ones).
QString RowAnnouncement(const RowFacts &facts)
{
    QString text = QString::number(facts.number) + QStringLiteral(". ") + facts.title + KindWord(facts.typeName);
    const QString time = facts.seconds > 0 ? TimeLabelText(facts.seconds) : QString();
    if (!time.isEmpty())
        text += QCoreApplication::translate("WContent", "Row Time %1.").arg(time);
    if (facts.locked)
        text += QCoreApplication::translate("WContent", "Row Locked.");
    if (facts.passed)
        text += QCoreApplication::translate("WContent", "Row Passed.");
    // The share picks one of three outcomes: watched through, a percentage, or silence at 0. The
    // percentage is rounded but kept at 1 or more, so 0.256 is read as 26 and 0.004 as 1 rather
    // than 0.
    if (facts.watched >= kWatchedThrough)
        text += QCoreApplication::translate("WContent", "Row Watched.");
    else if (facts.watched > 0)
        text += QCoreApplication::translate("WContent", "Row Watched Part %1.")
                    .arg(qMax(1, qRound(facts.watched * 100)));
    // Values other than 1 and 2 add nothing.
    if (facts.listed == 1)
        text += QCoreApplication::translate("WContent", "Row Listed.");
    else if (facts.listed == 2)
        text += QCoreApplication::translate("WContent", "Row Downloading.");
    if (facts.open)
        text += QCoreApplication::translate("WContent", "Row Open.");
    return text;
}
