// Screen readers in the real window against the real devserver: on every
// screen, in English and in Farsi, each control a user can reach (by Tab,
// or a button or slider by pointer) has a name and a role that fit it, as
// Qt's accessibility interfaces report them.

#include "BLoad.h"
#include "Config.h"
#include "CourseFixture.h"
#include "Languages.h"
#include "MError.h"
#include "Resources.h"
#include "RowAnnouncement.h"
#include "SCourse.h"
#include "ScreenWalk.h"
#include "ServiceTestbed.h"
#include "WExam.h"
#include "LTime.h"
#include "MLoad.h"
#include "WFoot.h"
#include "WMain.h"
#include "WSlider.h"
#include "WSide.h"
#include "Win.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

namespace {

// Roles a screen reader can act on for each kind of control.
bool RoleFits(QWidget *widget, QAccessible::Role role)
{
    // The tests run from the particular class to the general one. QTextEdit is itself a
    // QAbstractScrollArea, so it has to be handled before the scroll area case, which would demand
    // the client role of it.
    if (qobject_cast<QAbstractButton *>(widget))
        return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton
               || role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown;
    // The class is matched by name through the meta-object, so classes derived from BLoad count
    // too.
    if (widget->inherits("BLoad"))
        return role == QAccessible::Button;
    if (qobject_cast<QAbstractSlider *>(widget))
        return role == QAccessible::Slider;
    if (qobject_cast<QLineEdit *>(widget))
        return role == QAccessible::EditableText;
    // A read-only text view is static text.
    if (qobject_cast<QTextEdit *>(widget))
        return role == QAccessible::EditableText || role == QAccessible::StaticText;
    // Qt presents a scrolling pane as a client area; any other widget with
    // that role is one the program never told a role.
    if (qobject_cast<QAbstractScrollArea *>(widget))
        return role == QAccessible::Client;
    return role != QAccessible::NoRole && role != QAccessible::Client;
}

QString NameOf(QWidget *widget)
{
    // A widget without an interface gives an empty name, so the polling checks keep waiting
    // instead of using a null pointer.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The controls shown on screen now that lack a name or a fitting role.
QStringList Unnamed()
{
    QStringList found;
    for (QWidget *widget : ShownWidgets()) {
        // The program marks what a pointer can click with the pointing hand.
        const bool pointed = widget->testAttribute(Qt::WA_SetCursor)
                             && widget->cursor().shape() == Qt::PointingHandCursor;
        // Strong and wheel focus include the Tab bit, while click focus alone does not. The cursor
        // counts only where the widget set it itself: cursor() otherwise returns the parent's, and
        // a plain label inside a clickable row would be taken for a control.
        const bool control = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton *>(widget)
                             || qobject_cast<QAbstractSlider *>(widget) || widget->inherits("BLoad") || pointed;
        // Scroll bars are named by their role and direction alone.
        if (!control || qobject_cast<QScrollBar *>(widget))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible) {
            found << WidgetPath(widget) + " (no interface)";
            continue;
        }
        // Trimming makes a name of blanks count as no name.
        const QString name = accessible->text(QAccessible::Name).trimmed();
        const QAccessible::Role role = accessible->role();
        // A missing name hides a wrong role, so a widget is listed once at most. The role is
        // printed in hexadecimal, as Qt's enum lists it: a client area shows as "role a".
        if (name.isEmpty())
            found << WidgetPath(widget) + " (no name)";
        else if (!RoleFits(widget, role))
            found << WidgetPath(widget) + QStringLiteral(" (role %1)").arg(int(role), 0, 16);
    }
    return found;
}

} // namespace

// QTest needs this to carry RowFacts in a data column. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(RowFacts)

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    std::unique_ptr<Config> m_config;
    QByteArray m_clip;
    // Findings gather here over the whole walk, so one run lists the problems of all screens it
    // reached rather than stopping at the first.
    QStringList m_problems;

    void Check(const QString &screen)
    {
        for (const QString &problem : Unnamed())
            m_problems << screen + ": " + problem;
    }

    // What a screen reader says on some screens, beyond a name at all.
    void CheckScreenNames(Win &win, const QString &screen)
    {
        // The names compared here have to match those WalkEveryScreen passes to its callback. A
        // screen that matches no branch gets no further check.
        if (screen == QLatin1String("player")) {
            // The position bar says the time the foot shows.
            WSlider *position = win.PlayerArea()->Foot()->Position();
            // The bar has to leave zero first, so that the comparison is made with playback under
            // way. The time and the name change while the clip plays, hence the polling on the
            // next check; the last one asks for more than the bare time.
            QTRY_VERIFY_WITH_TIMEOUT(position->value() > 0, 20000);
            const auto *time = win.PlayerArea()->Foot()->findChild<LTime *>();
            QTRY_VERIFY(NameOf(position).contains(time->text()));
            QVERIFY(NameOf(position) != time->text());
        } else if (screen == QLatin1String("loading overlay")) {
            QVERIFY(!NameOf(win.PlayerArea()->Load()).isEmpty());
        } else if (screen == QLatin1String("exam, ended")) {
            // The row is found by the exam's id, and the name is read from the label's parent. The
            // "3. Exam" part comes from the course data and is the same in both languages, while
            // the passed text is looked up through the installed translator.
            auto *exam = qobject_cast<WExam *>(
                win.Sidebar()->CourseScreen()->FindItem(QByteArray::fromHex(CourseFixture::kOpenExam)));
            QVERIFY(exam);
            const QString examRow = NameOf(exam->NameLabel()->parentWidget());
            QVERIFY2(examRow.startsWith("3. Exam")
                         && examRow.contains(QCoreApplication::translate("WContent", "Row Passed.")),
                     qPrintable(examRow));
        } else if (screen.startsWith(QLatin1String("error overlay"))) {
            // The overlay is read out by the message it shows.
            const QString message = win.ErrorOverlay()->findChild<QLabel *>(QStringLiteral("Message"))->text();
            // The label holds HTML and the accessible name is plain text, so the markup is removed
            // before comparing.
            QCOMPARE(NameOf(win.ErrorOverlay()), QTextDocumentFragment::fromHtml(message).toPlainText().trimmed());
        }
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        // One clip serves both languages. Its 4 seconds must agree with the length given to
        // AddLearnerCourse later.
        m_clip = ServiceTestbed::ClipFile(4, QStringLiteral("160x120"));
        QVERIFY(!m_clip.isEmpty());
    }

    void rowAnnouncement_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<RowFacts>("facts");
        QTest::addColumn<QString>("said");
        // The values of RowFacts, as the rows below show them, are the number, name, type, length
        // in seconds, locked, passed, open, the fraction watched and the download state (1 on the
        // list, 2 downloading).
        QTest::newRow("lesson") << "English" << RowFacts{1, "Lesson", "vid", 4} << "1. Lesson, video, 0:04 long";
        QTest::newRow("notes without a time") << "English" << RowFacts{2, "Notes", "txt"} << "2. Notes, text";
        // 3723 seconds are 1 hour (3600), 2 minutes (120) and 3 seconds, hence 1:02:03.
        QTest::newRow("locked talk") << "English" << RowFacts{3, "Talk", "aud", 3723, true}
                                     << "3. Talk, audio, 1:02:03 long, locked";
        QTest::newRow("passed exam, open") << "English" << RowFacts{4, "Quiz", "exm", 300, false, true, true}
                                           << "4. Quiz, exam, 5:00 long, passed, open";
        QTest::newRow("Farsi") << "Farsi" << RowFacts{1, "درس", "vid", 4, true} << "1. درس، ویدیو، مدت 0:04، قفل";
        // A fraction of 0.92 is already announced as "watched", without a percentage.
        QTest::newRow("watched through, open") << "English" << RowFacts{5, "Talk", "aud", 600, false, false, true, 0.92}
                                               << "5. Talk, audio, 10:00 long, watched, open";
        // 0.416 is 41.6 percent, announced as 42 and not cut to 41.
        QTest::newRow("partly watched") << "English" << RowFacts{6, "Talk", "vid", 600, false, false, false, 0.416}
                                        << "6. Talk, video, 10:00 long, 42% watched";
        // 0.001 is 0.1 percent and would round to 0; what has been started is announced as at
        // least 1%.
        QTest::newRow("a glimpse still counts") << "English" << RowFacts{7, "Talk", "vid", 6000, false, false, false, 0.001}
                                                << "7. Talk, video, 1:40:00 long, 1% watched";
        QTest::newRow("on the download list") << "English" << RowFacts{8, "Talk", "vid", 60, false, false, false, 0, 1}
                                              << "8. Talk, video, 1:00 long, on the download list";
        QTest::newRow("downloading, open") << "English" << RowFacts{8, "Talk", "vid", 60, false, false, true, 0, 2}
                                           << "8. Talk, video, 1:00 long, downloading, open";
        QTest::newRow("Farsi, downloading") << "Farsi" << RowFacts{1, "درس", "vid", 4, false, false, false, 0, 2}
                                            << "1. درس، ویدیو، مدت 0:04، در حال دانلود";
        QTest::newRow("Farsi, partly watched") << "Farsi" << RowFacts{1, "درس", "vid", 4, false, false, false, 0.5}
                                               << "1. درس، ویدیو، مدت 0:04، 50٪ دیده‌شده";
    }
    void rowAnnouncement()
    {
        QFETCH(QString, language);
        QFETCH(RowFacts, facts);
        QFETCH(QString, said);
        QTranslator translator;
        LoadTranslation(translator, language);
        // A translator that loaded nothing would leave the source texts in place, so this stops
        // the test before wording is compared.
        QVERIFY(!translator.isEmpty());
        QApplication::installTranslator(&translator);
        // QCOMPARE returns from the function when it fails. The guard still takes the translator
        // out then, and before the translator is destroyed, since it was declared later.
        const auto removeTranslator = qScopeGuard([&] { QApplication::removeTranslator(&translator); });
        QCOMPARE(RowAnnouncement(facts), said);
    }

    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Farsi") << "Farsi";
    }
    void everyControlIsNamed()
    {
        QFETCH(QString, language);
        m_bed.Reset();
        QVERIFY(m_bed.AddLearnerCourse(m_clip, 4));
        m_problems.clear();
        m_config = std::make_unique<Config>();
        QTranslator translator;
        m_config->ltr = LoadTranslation(translator, language);
        QVERIFY(!translator.isEmpty());
        QApplication::installTranslator(&translator);
        const auto removeTranslator = qScopeGuard([&] { QApplication::removeTranslator(&translator); });

        // The window is created after the translator is installed, so its texts are translated
        // from the start. Being declared last, it is also destroyed before the guard removes the
        // translator.
        Win win;
        WalkEveryScreen(win, [&](const QString &screen) {
            Check(screen);
            CheckScreenNames(win, screen);
        });
        // A failed check inside the callback or the walk returns only from its own function, so
        // the failure has to be asked for here.
        if (QTest::currentTestFailed())
            return;

        // The final check prints just the number of problems, so the list goes out first.
        for (const QString &problem : m_problems)
            qWarning("%s", qPrintable(problem));
        QVERIFY2(m_problems.isEmpty(), qPrintable(QStringLiteral("%1 controls without a name or a fitting role, listed above")
                                                      .arg(m_problems.size())));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
