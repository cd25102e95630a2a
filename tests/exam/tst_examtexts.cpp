/*
 * Compares the strings of the exam text functions with expected ones, character by character, so
 * spaces, colours and punctuation count too. The expected rich text of the conditions line is put
 * together from the constants and helpers in the anonymous namespace, so a change of its markup
 * has to be repeated there. Qt Test runs each function ending in _data first and then calls the
 * test of the same name once for each row. The tests share no state.
 */
#include "ExamTexts.h"

#include <QtTest>

class TestExamTexts : public QObject
{
    Q_OBJECT

private slots:
    void conditionsLineHoldsTheApplyingPartsInOrder();
    void conditionsLineIsEmptyWithoutConditions();
    void retakeWaitInTheConditionsLine_data();
    void retakeWaitInTheConditionsLine();
    void retakeRemaining_data();
    void retakeRemaining();
    void retakeLabel();
    void timerLabel_data();
    void timerLabel();
    void resultAndNoticeLabels();
};

namespace {

// The pre-wrap style keeps the run of spaces in kGap, which HTML would otherwise collapse into
// one.
const QString kOpen = QStringLiteral("<div style='white-space: pre-wrap; line-height: 1.3; text-align: center'>");
const QString kClose = QStringLiteral("</div>");
const QString kGap = QStringLiteral("     ");

// The code points passed in lie in Unicode's private use area, so what is drawn depends on the
// font. Each fits one UTF-16 unit, so a single QChar is enough.
QString Pictogram(ushort codePoint)
{
    return QString(QChar(codePoint));
}

// The nowrap span keeps pictogram, label and duration on one line, so the conditions line can
// break only between parts.
QString RetakePart(const QString &span)
{
    return QStringLiteral("<span style='white-space: nowrap'>") + Pictogram(0xE003)
        + QStringLiteral(" شرکت مجدد: ") + span + QStringLiteral("</span>");
}

} // namespace

void TestExamTexts::conditionsLineHoldsTheApplyingPartsInOrder()
{
    ExamConditions all;
    all.passed = true;
    all.prerequisite = true;
    all.mark = 70;
    all.time = 15;
    all.wait = 30;

    const QString passed = QStringLiteral("<span style='white-space: nowrap; color: #098;'>") + Pictogram(0xE004)
        + QStringLiteral(" گذرانده شده</span>");
    const QString prerequisite = QStringLiteral("<span style='white-space: nowrap; color: #B05;'>") + Pictogram(0xE001)
        + QStringLiteral(" پیش نیاز مطالب بعدی</span>");
    const QString mark = QStringLiteral("<span style='white-space: nowrap'>") + Pictogram(0xE002)
        + QStringLiteral(" حداقل درصد صحیح: 70</span>");
    const QString time = QStringLiteral("<span style='white-space: nowrap'>") + Pictogram(0xE000)
        + QStringLiteral(" مدت آزمون: 15 دقیقه</span>");
    const QString wait = RetakePart(QStringLiteral("30 دقیقه"));

    QCOMPARE(ConditionsLine(all),
             kOpen + passed + kGap + prerequisite + kGap + mark + kGap + time + kGap + wait + kClose);

    // A part that does not apply takes its gap with it: only one gap stands between prerequisite
    // and time, although mark lies between them in the order.
    ExamConditions some;
    some.prerequisite = true;
    some.time = 15;
    QCOMPARE(ConditionsLine(some), kOpen + prerequisite + kGap + time + kClose);
}

void TestExamTexts::conditionsLineIsEmptyWithoutConditions()
{
    // With no conditions the result has to be an empty string, not an empty div.
    QVERIFY(ConditionsLine(ExamConditions()).isEmpty());
}

// The unit changes only above its limit: 60 minutes stay minutes and 1440 stay hours. Above it the
// value is rounded to a whole unit: 61 / 60 is about 1.02 and gives 1, while 90 / 60 = 1.5 and
// 2160 / 1440 = 1.5 both give 2.
void TestExamTexts::retakeWaitInTheConditionsLine_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<QString>("span");
    QTest::newRow("60 minutes stay minutes") << 60 << QStringLiteral("60 دقیقه");
    QTest::newRow("61 minutes are 1 hour") << 61 << QStringLiteral("1 ساعت");
    QTest::newRow("90 minutes: 1.5 hours go up") << 90 << QStringLiteral("2 ساعت");
    QTest::newRow("1440 minutes stay hours") << 1440 << QStringLiteral("24 ساعت");
    QTest::newRow("2160 minutes: 1.5 days go up") << 2160 << QStringLiteral("2 روز");
    QTest::newRow("2880 minutes are 2 days") << 2880 << QStringLiteral("2 روز");
}

void TestExamTexts::retakeWaitInTheConditionsLine()
{
    QFETCH(int, wait);
    QFETCH(QString, span);
    ExamConditions conditions;
    conditions.wait = wait;
    QCOMPARE(ConditionsLine(conditions), kOpen + RetakePart(span) + kClose);
}

// A larger part appears only once the seconds exceed its unit, so 60 gives 0 but 61 gives 1:1.
// Numbers are not padded: 3725 = 3600 + 2 * 60 + 5 gives 1:2:5. Once days appear, hours and
// minutes are written even when zero.
void TestExamTexts::retakeRemaining_data()
{
    // The column type must match the type in QFETCH exactly, hence the qint64 casts in the rows.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << qint64(1) << QStringLiteral("1");
    QTest::newRow("60: no minutes part") << qint64(60) << QStringLiteral("0");
    QTest::newRow("61") << qint64(61) << QStringLiteral("1:1");
    QTest::newRow("3600: no hours part") << qint64(3600) << QStringLiteral("0:0");
    QTest::newRow("3725") << qint64(3725) << QStringLiteral("1:2:5");
    QTest::newRow("90061") << qint64(90061) << QStringLiteral("1d/1:1:1");
    QTest::newRow("2 days and 59 seconds") << qint64(2 * 86400 + 59) << QStringLiteral("2d/0:0:59");
}

void TestExamTexts::retakeRemaining()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(RetakeRemaining(seconds), text);
}

void TestExamTexts::retakeLabel()
{
    QCOMPARE(RetakeLabel(3725), QStringLiteral("› شرکت مجدد در آزمون پس از: 1:2:5"));
}

// Unlike the retake text, each field is padded to two digits and hours are never split into days:
// 25 * 3600 seconds give 25:00:00.
void TestExamTexts::timerLabel_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00:00");
    QTest::newRow("one minute") << qint64(60) << QStringLiteral("00:01:00");
    QTest::newRow("hours, minutes, seconds") << qint64(3 * 3600 + 25 * 60 + 7) << QStringLiteral("03:25:07");
    QTest::newRow("a day and more keeps counting hours") << qint64(25 * 3600) << QStringLiteral("25:00:00");
}

void TestExamTexts::timerLabel()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(TimerLabel(seconds), text);
}

void TestExamTexts::resultAndNoticeLabels()
{
    // The last argument goes with both the colour and the closing verb, so each value is checked
    // once.
    QCOMPARE(ResultLabel(2, 3, true),
             QStringLiteral("<div style='color:#098'>› پاسخ صحیح به 2 از 3 سوال، حداقل نمره کسب شد.</div>"));
    QCOMPARE(ResultLabel(0, 0, false),
             QStringLiteral("<div style='color:#B05'>› پاسخ صحیح به 0 از 0 سوال، حداقل نمره کسب نشد.</div>"));
    QCOMPARE(TimeOverLabel(), QStringLiteral("› زمان آزمون پایان یافت."));
    QCOMPARE(ConnectionErrorLabel(), QStringLiteral("› ارتباط با سرور برقرار نشد."));
}

QTEST_APPLESS_MAIN(TestExamTexts)
#include "tst_examtexts.moc"
