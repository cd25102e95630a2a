/*
 * Exercises start-up and the first windows against real parts: a temporary profile directory with
 * its own database, the embedded resources and live dialogs. Qt Test runs initTestCase once before
 * the other slots, and they share the prepared application, the open database and one Config. A
 * slot whose name ends in _data fills the table that its namesake then runs through row by row.
 * Calls that block on a dialog are driven by a callback queued beforehand, which inspects the
 * dialog and closes it. No translator stays installed for the slots here, so they look up dialog
 * buttons by their source texts unless a report loads its own language.
 */
#include "Config.h"
#include "Database.h"
#include "Deployment.h"
#include "Languages.h"
#include "Startup.h"
#include "WDialog.h"
#include "SCourses.h"
#include "WCourse.h"
#include "WMain.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSvgRenderer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {
// Filled only while CollectWarnings is installed. A test that reads it clears it first, because it
// keeps what earlier collections left.
QStringList g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings and worse are kept. Messages are stored instead of printed, so nothing reaches the
    // test log while this handler is in place.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

// Runs check on the modal dialog that the next blocking call opens.
void OnNextModal(std::function<void(WDialog *)> check)
{
    // Must be queued before the blocking call: the zero timer fires once the dialog's own event
    // loop runs, when the dialog is already the active modal widget. The check has to close the
    // dialog, since the blocking call returns only then.
    QTimer::singleShot(0, [check = std::move(check)] {
        auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        check(dialog);
    });
}

// Searches all levels below the dialog and compares the whole label, so the text must be given in
// the language the dialog shows. Returns null when no button matches.
QPushButton *Button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The static_cast is unchecked, so the widget passed must be a WDialog. Content that is not a
// label, such as the language list, gives an empty string.
QString MessageText(QWidget *dialog)
{
    auto *label = qobject_cast<QLabel *>(static_cast<WDialog *>(dialog)->Content());
    return label ? label->text() : QString();
}
}

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // A check that fails here makes Qt Test skip the test slots, which cannot work without this
    // setup.
    void initTestCase()
    {
        qInstallMessageHandler(CollectWarnings);
        PrepareApplication();
        qInstallMessageHandler(nullptr);
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.path()));
        // Config takes its stored values from the database, as the second instance in
        // closingSavesRateAndGain shows, so the database is opened first.
        m_config.reset(new Config);
        // The window talks to the course service while it is built; here
        // that is a loopback port nobody listens on.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The port number is read before the probe closes, because serverPort returns 0 once the
        // server stops listening. If the system picked port 40123, the service line ends in 40123
        // and connections to it are refused at once instead of timing out.
        const QByteArray service = "service=http://127.0.0.1:" + QByteArray::number(probe.serverPort()) + "\nproxy=none\n";
        probe.close();
        QFile ini(m_dir.filePath(QStringLiteral("deployment.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(service);
        // Closing flushes the buffered text to disk; Load opens the file by name and would
        // otherwise find it empty.
        ini.close();
        Deployment::Load(ini.fileName());
        Deployment::ApplyNetworkSettings();
    }

    void identityAndPalette()
    {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Quillmoret"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("5.3.2.32"));
        QVERIFY(!QApplication::windowIcon().isNull());
        // Qt's Windows-based styles draw the etched shadow of disabled text in this role, so zero
        // alpha hides that shadow. The expected value is a valid transparent colour, which differs
        // from a default-constructed QColor.
        QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::Light), QColor(0, 0, 0, 0));
    }

    void styleSheetAppliesWithoutParseErrors()
    {
        qInstallMessageHandler(CollectWarnings);
        g_warnings.clear();
        QWidget probe;
        auto *error = new QLabel(QStringLiteral("x"), &probe);
        // The names are set before the widget is shown, so that the style sheet's rules for them
        // match when the labels are polished.
        error->setObjectName(QStringLiteral("error"));
        auto *name = new QLabel(QStringLiteral("x"), &probe);
        name->setObjectName(QStringLiteral("name"));
        auto *plain = new QLabel(QStringLiteral("x"), &probe);
        // Showing polishes the labels, which is when the style sheet reaches their palettes and
        // fonts. The comparisons below would otherwise see unstyled values.
        probe.show();
        // The default handler returns before the first check, because a failing check leaves the
        // slot at once and would keep the collector installed.
        qInstallMessageHandler(nullptr);
        QVERIFY2(g_warnings.filter(QStringLiteral("style")).isEmpty(), qPrintable(g_warnings.join('\n')));
        // Three-digit colours double each digit: #F07 is #FF0077.
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(QStringLiteral("#F07")));
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(QStringLiteral("#FFF")));
        QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(QStringLiteral("#777")));
        QCOMPARE(plain->font().family(), QStringLiteral("qlfont"));
        QCOMPARE(plain->font().pixelSize(), 14);
    }

    void fontsDrawTextAndPictograms()
    {
        const QStringList styles = QFontDatabase().styles(QStringLiteral("qlfont"));
        QVERIFY2(styles.size() >= 2, qPrintable(styles.join(',')));
        for (bool bold : {false, true}) {
            QFont font(QStringLiteral("qlfont"));
            font.setBold(bold);
            const QFontMetrics metrics(font);
            // QFontInfo reports the font really matched, while QFont would only repeat the family
            // asked for. A silent fallback therefore fails here.
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("qlfont"));
            // Besides Latin letters this covers Arabic-script letters, Persian and Kurdish ones
            // among them, and five private-use code points, to which Unicode assigns no
            // characters.
            for (char32_t c : {U'A', U'z', U'\u0627', U'\u06CC', U'\u06D5', U'\u0695', U'\uE000', U'\uE001',
                               U'\uE002', U'\uE003', U'\uE004'})
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(QString::number(c, 16)));
        }
        // Font systems differ in how they list this face: as a family of its own, or as a style of
        // Roboto. Either form passes.
        QVERIFY(QFontDatabase().families().contains(QStringLiteral("Roboto Thin"))
                || QFontDatabase().styles(QStringLiteral("Roboto")).join(',').contains(QStringLiteral("Thin")));
    }

    void embeddedResources()
    {
        const QStringList icons{"a1l", "a1r", "arrow", "arrow_b", "aud", "circle", "close", "course", "dls",
                                "download", "error", "errory", "exm", "forward", "full", "grip", "help", "max",
                                "min", "norm", "pause", "pause_on", "pin", "pin_on", "play", "play_on", "plus",
                                "refresh", "rewind", "search", "setting", "side", "side_on", "side_on_v", "txt",
                                "vid", "volume"};
        // An icon that is absent and one that does not parse both give an invalid renderer, and
        // the failure message names the icon.
        for (const QString &icon : icons)
            QVERIFY2(QSvgRenderer(QStringLiteral(":/img/%1.svg").arg(icon)).isValid(), qPrintable(icon));
        for (const char *skin : {":/skin/icon", ":/skin/logo"})
            QVERIFY2(QSvgRenderer(QLatin1String(skin)).isValid(), skin);

        QFile volume(QStringLiteral(":/img/volume.svg"));
        QVERIFY(volume.open(QIODevice::ReadOnly));
        const QByteArray svg = volume.readAll();
        // The count is on exact text, space and semicolon included. Reformatting the SVG would
        // change it even if the picture stayed the same.
        QCOMPARE(svg.count("opacity: 1;"), 1);
        QCOMPARE(svg.count("opacity: 0;"), 1);

        QFile clip(QStringLiteral(":/file/aud.pcm"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray pcm = clip.readAll();
        // Ten pieces of 4000 samples at two bytes each: 10 * 4000 * 2 = 80000.
        QCOMPARE(pcm.size(), 80000);
        // Ten half-second pieces of 4000 samples, each different from the others.
        QSet<QByteArray> pieces;
        // The set drops equal pieces, so a size of 10 proves them all different. The last round, i
        // = 9, takes bytes 72000 to 79999.
        for (int i = 0; i < 10; ++i)
            pieces.insert(pcm.mid(i * 8000, 8000));
        QCOMPARE(pieces.size(), 10);
    }

    void defaultLanguageRow_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("row");
        QTest::newRow("Arabic") << "Arabic" << 0;
        QTest::newRow("English") << "English" << 1;
        // Rows count from 0 as Arabic, English, Farsi, Kurdi. "Persian" does not match the row
        // called Farsi and falls back to English, row 1.
        QTest::newRow("Persian has no row of that name") << "Persian" << 1;
        QTest::newRow("German") << "German" << 1;
        QTest::newRow("C locale") << "C" << 1;
        QTest::newRow("Kurdi") << "Kurdi" << 3;
    }
    void defaultLanguageRow()
    {
        QFETCH(QString, system);
        QFETCH(int, row);
        QCOMPARE(DefaultLanguageRow(system), row);
    }

    // "Select" and Escape both store the selected row.
    void languageChooser_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("preselected");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("select Kurdi") << "Arabic" << 0 << 3 << false << "Kurdi";
        QTest::newRow("escape with Farsi") << "Arabic" << 0 << 2 << true << "Farsi";
        QTest::newRow("escape with Arabic") << "German" << 1 << 0 << true << "Arabic";
        // Row -1 leaves the preselection alone: "Arabic" preselects row 0, and Escape returns that
        // language.
        QTest::newRow("escape at once") << "Arabic" << 0 << -1 << true << "Arabic";
    }
    void languageChooser()
    {
        QFETCH(QString, system);
        QFETCH(int, preselected);
        QFETCH(int, row);
        QFETCH(bool, escape);
        OnNextModal([=](WDialog *dialog) {
            auto *title = dialog->findChild<QLabel *>(QStringLiteral("head"));
            QVERIFY(title && title->isVisible());
            QCOMPARE(title->text(), QStringLiteral("Quillmoret Language"));
            auto *list = qobject_cast<QListWidget *>(dialog->Content());
            QVERIFY(list);
            QCOMPARE(list->count(), 4);
            QCOMPARE(list->currentRow(), preselected);
            if (row >= 0)
                list->setCurrentRow(row);
            if (escape) {
                // The key goes to the list rather than the dialog, so the test also covers its way
                // from there to whatever closes the dialog.
                QTest::keyClick(list, Qt::Key_Escape);
                return;
            }
            QPushButton *select = Button(dialog, QStringLiteral("Select"));
            QVERIFY(select);
            select->click();
        });
        // Blocks until the callback above has closed the dialog. QTEST fetches the "chosen" column
        // itself, which is why there is no QFETCH for it.
        QTEST(ChooseLanguage(system), "chosen");
    }

    void translations_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("ltr");
        QTest::newRow("Arabic") << "Arabic" << true << false;
        QTest::newRow("English") << "English" << true << true;
        QTest::newRow("Farsi") << "Farsi" << true << false;
        QTest::newRow("Kurdi") << "Kurdi" << true << false;
        QTest::newRow("missing") << "Klingon" << false << false;
        QTest::newRow("not chosen") << "" << false << false;
    }
    void translations()
    {
        QFETCH(QString, language);
        QFETCH(bool, loaded);
        QFETCH(bool, ltr);
        QTranslator translator;
        // The return value is the reading direction, not success: Arabic and the missing Klingon
        // both give false. Only the translator's isEmpty tells them apart.
        QCOMPARE(LoadTranslation(translator, language), ltr);
        QCOMPARE(!translator.isEmpty(), loaded);
        // Asks the translator directly, without installing it. It returns an empty string for an
        // unknown text, where QCoreApplication::translate would fall back to the source text.
        const QString closeApp = translator.translate("Win", "Close APP");
        if (language == QLatin1String("English"))
            QCOMPARE(closeApp, QStringLiteral("Close the Program"));
        else if (loaded)
            QVERIFY(!closeApp.isEmpty() && closeApp != QLatin1String("Close APP"));
        else
            QVERIFY(closeApp.isEmpty()); // source texts are shown
    }

    // No translation is installed when the database fails: the report loads
    // its own, English when the language is not known.
    void databaseFailureReport_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("readsLike");
        QTest::addColumn<QString>("button");
        QTest::newRow("not known") << "" << "database could not be opened" << "Close the Program";
        QTest::newRow("English") << "English" << "database could not be opened" << "Close the Program";
        QTest::newRow("Farsi") << "Farsi" << "پایگاه داده" << "بستن برنامه";
    }
    void databaseFailureReport()
    {
        QFETCH(QString, language);
        QFETCH(QString, readsLike);
        QFETCH(QString, button);
        OnNextModal([=](WDialog *dialog) {
            QVERIFY(!dialog->parentWidget());
            QVERIFY2(MessageText(dialog).contains(readsLike), qPrintable(MessageText(dialog)));
            auto *label = qobject_cast<QLabel *>(dialog->Content());
            QVERIFY(label);
            // The whole text fits, and the dialog keeps its minimum size.
            QVERIFY(dialog->height() >= 100 && dialog->width() >= 330);
            // heightForWidth is the height the wrapped text needs at the label's present width. A
            // label 45 pixels high that needs 60 would cut off its last lines.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
            QPushButton *close = Button(dialog, button);
            QVERIFY(close);
            QCOMPARE(dialog->findChildren<QPushButton *>().size(), 1);
            close->click();
        });
        QCOMPARE(ReportDatabaseFailure(language), int(QDialog::Rejected));
        QCOMPARE(QObject::tr("DbErr."), QStringLiteral("DbErr.")); // its translation is gone again
    }

    void messageDialogFitsText()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 800, 600);
        parent.show();
        auto *dialog = new WDialog(&parent);
        // Checked before any text is set, so the constructor does the centring. It uses the
        // parent's frame, which includes the window decorations.
        QCOMPARE(dialog->geometry().center(), parent.frameGeometry().center());
        dialog->AddButton(QStringLiteral("OK"));
        dialog->SetText(QStringLiteral("A long message that must wrap over several lines in a dialog of the "
                                       "minimum width, so that its height shows the wrapped text. ")
                            .repeated(3),
                        true);
        // Nothing in this slot calls show on the dialog, so the calls above have already made it
        // visible.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        auto *label = qobject_cast<QLabel *>(dialog->Content());
        QVERIFY(label);
        QCOMPARE(dialog->height(), label->height() + 41);
        QVERIFY(label->height() > 3 * QFontMetrics(label->font()).lineSpacing());
        // Every wrapped line shows whole at the width the label got.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        delete dialog;
    }

    void buttonClosesBeforeItsAction()
    {
        QPointer<WDialog> first = new WDialog;
        // Starts as true so that the test also fails when the action never runs.
        bool firstVisibleInAction = true;
        first->AddButton(QStringLiteral("Next"), [&] {
            firstVisibleInAction = first && first->isVisible();
            auto *second = new WDialog;
            second->SetText(QStringLiteral("second"), true);
            second->deleteLater();
        });
        first->show();
        // click runs the action before it returns, so the flag is settled by the next line.
        Button(first, QStringLiteral("Next"))->click();
        QVERIFY(!firstVisibleInAction);
        // The test never deletes the first dialog. Its deletion comes through the event loop,
        // which QTRY_VERIFY keeps turning until the QPointer becomes null.
        QTRY_VERIFY(first.isNull());
    }

    void mainWindowReportsQueryErrors()
    {
        Win win;
        // An error object without an error returns false and opens no dialog, so a query's
        // lastError can be passed on without testing it first.
        QVERIFY(!win.DbError(QSqlError()));
        QVERIFY(win.findChildren<WDialog *>().isEmpty());

        QSqlQuery query;
        QVERIFY(!query.exec(QStringLiteral("SELECT a FROM nowhere")));
        QVERIFY(win.DbError(query.lastError()));
        const auto dialogs = win.findChildren<WDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.first()->isVisible());
        const QString text = MessageText(dialogs.first());
        // The message is HTML in two blocks, the numbered heading and then the database's own
        // words, which the next check looks for.
        QVERIFY2(text.startsWith(QStringLiteral("<div>DB 2 Error.</div><div>")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("no such table")), qPrintable(text));
        QVERIFY(Button(dialogs.first(), QStringLiteral("Reset APP")));
    }

    void mainWindowPlacesSidebar()
    {
        Win win;
        QCOMPARE(win.size(), QSize(900, 600));
        QVERIFY(win.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!win.Narrow());
        // x and y are relative to the parent widget, so these comparisons hold only while the
        // sidebar and the player area share one.
        QVERIFY(win.Sidebar()->x() > win.PlayerArea()->x());
        QCOMPARE(win.Sidebar()->maximumWidth(), 350);
        win.resize(640, 600);
        // The rearrangement may need further events after the resize, so the checks retry while
        // the event loop runs.
        QTRY_VERIFY(win.Narrow());
        QTRY_VERIFY(win.Sidebar()->y() > win.PlayerArea()->y());
    }

    void mainWindowListsTheLibrary()
    {
        QSqlQuery query;
        QVERIFY(query.exec("INSERT INTO licenses (lid, info) VALUES (x'01', '{}')"));
        // The older course is inserted first, so insertion order would fail the test: the cards
        // must come by falling "last", 20 before 10.
        QVERIFY(query.exec("INSERT INTO courses (lid, cid, info, last) VALUES "
                           "(x'01', x'0a', '{\"name\":\"Older\"}', 10), (x'01', x'0b', '{\"name\":\"Newer\"}', 20)"));
        Win win;
        const QList<WCourse *> cards = win.Sidebar()->Courses()->Cards();
        QCOMPARE(cards.size(), 2);
        const auto name = [](WCourse *card) { return card->findChild<QLabel *>(QStringLiteral("name"))->text(); };
        // The first character is the right-to-left mark checked below; mid(1) drops it to leave
        // the plain name.
        QCOMPARE(name(cards[0]).mid(1), QStringLiteral("Newer"));
        QCOMPARE(name(cards[1]).mid(1), QStringLiteral("Older"));
        QCOMPARE(name(cards[0]).at(0), QChar(0x200F)); // no left-to-right translation installed
        // The database is shared with the other slots, so the rows are removed again, the courses
        // before the licence they refer to.
        QVERIFY(query.exec("DELETE FROM courses"));
        QVERIFY(query.exec("DELETE FROM licenses"));
    }

    void closingSavesRateAndGain()
    {
        m_config->prate = 7;
        m_config->pgain = 33;
        {
            // The inner scope destroys the window before the values are read back.
            Win win;
            win.close();
        }
        // A fresh Config can only know 7 and 33 from the database, so this proves they were stored
        // and not merely left in m_config.
        Config reloaded;
        QCOMPARE(reloaded.prate.load(), 7);
        QCOMPARE(reloaded.pgain.load(), 33);
    }

private:
    // Declared before m_config and so destroyed after it: the directory is removed once the Config
    // is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
};

// Creates the QApplication before the test object, as the widgets and fonts used here require.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
