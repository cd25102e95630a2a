/*
 * Builds the texts the exam page shows from plain numbers and flags. No state is kept here, but
 * the colours come from the palette current at the call, so a text already built keeps the colour
 * it got. ConditionsLine words its retake part through WaitSpan, and RetakeLabel wraps
 * RetakeRemaining. Conditions are given in minutes, countdowns in seconds.
 */
#include "ExamTexts.h"

#include "Colors.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 24 * 60;
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;

// The parts of the conditions line are set apart by this many spaces.
const QString kPartGap(5, QLatin1Char(' '));

// Rounds to the nearest unit, halves upwards for positive minutes: 89 minutes make 1 hour, 90 make
// 2. The division is done in double because an integer one would drop the fraction before
// rounding.
int WholeUnits(int minutes, int unit)
{
    return int(std::lround(double(minutes) / unit));
}

} // namespace

QString WaitSpan(int minutes)
{
    // Both limits are inclusive: 60 still reads as minutes and 1440 as 24 hours, while 1441
    // becomes 1 day.
    if (minutes <= kMinutesPerHour)
        return QStringLiteral("%1 دقیقه").arg(minutes);
    if (minutes <= kMinutesPerDay)
        return QStringLiteral("%1 ساعت").arg(WholeUnits(minutes, kMinutesPerHour));
    return QStringLiteral("%1 روز").arg(WholeUnits(minutes, kMinutesPerDay));
}

QString ConditionsLine(const ExamConditions &conditions)
{
    QStringList parts;
    if (conditions.passed)
        parts << QStringLiteral("<span style='white-space: nowrap; color: %1;'>\uE004 گذرانده شده</span>")
                     .arg(QLatin1String(Colors::Current().PaperAnswer));
    if (conditions.prerequisite)
        parts << QStringLiteral("<span style='white-space: nowrap; color: %1;'>\uE001 پیش نیاز مطالب بعدی</span>")
                     .arg(QLatin1String(Colors::Current().PaperError));
    if (conditions.mark != 0)
        parts << QStringLiteral("<span style='white-space: nowrap'>\uE002 حداقل درصد صحیح: %1</span>").arg(conditions.mark);
    if (conditions.time != 0)
        parts << QStringLiteral("<span style='white-space: nowrap'>\uE000 مدت آزمون: %1 دقیقه</span>").arg(conditions.time);
    if (conditions.wait != 0)
        parts << QStringLiteral("<span style='white-space: nowrap'>\uE003 شرکت مجدد: %1</span>").arg(WaitSpan(conditions.wait));
    if (parts.isEmpty())
        return QString();
    // pre-wrap keeps the five spaces of kPartGap, which rich text would fold into one. With nowrap
    // on the parts, the line can break only between them.
    return QStringLiteral("<div style='white-space: pre-wrap; line-height: 1.3; text-align: center'>") + parts.join(kPartGap) + QStringLiteral("</div>");
}

QString RetakeRemaining(qint64 seconds)
{
    QString text;
    // 90125 seconds give "1d/", the 3725 left of the day give "1:", the 125 left of the hour give
    // "2:", and 5 remain: "1d/1:2:5".
    if (seconds > kSecondsPerDay)
        text += QStringLiteral("%1d/").arg(seconds / kSecondsPerDay);
    if (seconds > kSecondsPerHour)
        text += QStringLiteral("%1:").arg(seconds % kSecondsPerDay / kSecondsPerHour);
    if (seconds > kSecondsPerMinute)
        text += QStringLiteral("%1:").arg(seconds % kSecondsPerHour / kSecondsPerMinute);
    return text + QString::number(seconds % kSecondsPerMinute);
}

QString RetakeLabel(qint64 seconds)
{
    return QStringLiteral("› شرکت مجدد در آزمون پس از: %1").arg(RetakeRemaining(seconds));
}

QString TimerLabel(qint64 seconds)
{
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / kSecondsPerHour, 2, 10, zero)
        .arg(seconds % kSecondsPerHour / kSecondsPerMinute, 2, 10, zero)
        .arg(seconds % kSecondsPerMinute, 2, 10, zero);
}

QString ConnectionErrorLabel()
{
    return QStringLiteral("› ارتباط با سرور برقرار نشد.");
}

QString TimeOverLabel()
{
    return QStringLiteral("› زمان آزمون پایان یافت.");
}

QString ResultLabel(int correct, int questions, bool passed)
{
    const Colors::Palette &colors = Colors::Current();
    // The values are placed by number, so %3, the colour, can stand first in the text.
    return (passed ? QStringLiteral("<div style='color:%3'>› پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب شد.</div>") : QStringLiteral("<div style='color:%3'>› پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب نشد.</div>"))
        .arg(QString::number(correct), QString::number(questions),
             QLatin1String(passed ? colors.PaperAnswer : colors.PaperError));
}
