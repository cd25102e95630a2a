#include "Startup.h"

#include "Colors.h"
#include "CommandLine.h"
#include "Config.h"
#include "Database.h"
#include "Deployment.h"
#include "FocusTrace.h"
#include "Languages.h"
#include "OpenAtStart.h"
#include "Platform.h"
#include "Random.h"
#include "Resources.h"
#include "SDownloader.h"
#include "SDownloads.h"
#include "SingleInstance.h"
#include "StyleSheet.h"
#include "ToolkitArguments.h"
#include "WDialog.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <limits>
#include <memory>

void PrepareToolkit()
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Icons drawn from pixmaps come at the screen's device pixel ratio.
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
}

void PrepareApplication()
{
    InitResources();
    for (const char *font : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"})
        QFontDatabase::addApplicationFont(QLatin1String(font));

    QApplication::setApplicationName(QStringLiteral("Quillmoret"));
    QApplication::setApplicationVersion(QStringLiteral(QL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/icon")));

    // Disabled text without the embossed shadow.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Disabled, QPalette::Light, QColor(0, 0, 0, 0));
    QApplication::setPalette(palette);

    Colors::UseHighContrast(Platform::Get().PrefersHighContrast());
    qApp->setStyleSheet(BuildStyleSheet());
}

int ReportDatabaseFailure(const QString &language)
{
    // No translation is installed this early: the report brings its own, and
    // falls back to English so that it never shows its bare keys.
    QTranslator translator;
    LoadTranslation(translator, language);
    if (translator.isEmpty())
        LoadTranslation(translator, InterfaceLanguages().at(kFallbackLanguageRow));
    QApplication::installTranslator(&translator);

    // Buttons delete their dialog, so it lives on the heap.
    QPointer<WDialog> dialog = new WDialog;
    dialog->SetText(QObject::tr("DbErr."), false);
    dialog->AddButton(QObject::tr("Close APP"));
    const int result = dialog->exec();
    delete dialog;
    QApplication::removeTranslator(&translator);
    return result;
}

QString ChooseLanguage(const QString &systemLanguageName)
{
    const QStringList &languages = InterfaceLanguages();
    QPointer<WDialog> dialog = new WDialog;
    dialog->SetTitle(QApplication::applicationName() + QStringLiteral(" Language"));
    auto *list = new QListWidget;
    list->addItems(languages);
    list->setCurrentRow(DefaultLanguageRow(systemLanguageName));
    dialog->SetWidget(list);

    // Escape closes the chooser too: the selected row counts either way.
    QString chosen = list->currentItem() ? list->currentItem()->text() : languages.at(kFallbackLanguageRow);
    QObject::connect(list, &QListWidget::currentTextChanged, list, [&chosen](const QString &text) {
        if (!text.isEmpty())
            chosen = text;
    });
    dialog->AddButton(QStringLiteral("Select"), [d = dialog.data()] { d->accept(); });
    dialog->exec();
    delete dialog;
    return chosen;
}

namespace {
// Answers --help and --version, or reports a wrong command line; -1 when the
// program is to run.
int AnswerCommandLine(const CommandLine &line)
{
    switch (line.action) {
    case CommandLine::Action::Run:
        return -1;
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLineHelp()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(CommandLineVersion()), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "quillmoret: %s\nTry 'quillmoret --help' for more information.\n", qPrintable(line.error));
        return line.exitCode;
    }
    return -1;
}

void ComeForward(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// Qt's network layer polls the system's network configurations every 10 s
// in every thread that has a network access manager, and tells the others;
// the program uses none of it, and an idle program would wake for it all day.
void QuietNetworkPolling()
{
    if (!qEnvironmentVariableIsSet("QT_BEARER_POLL_TIMEOUT"))
        qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(std::numeric_limits<int>::max()));
}
} // namespace

int RunQuillmoret(int argc, char *argv[])
{
    const QStringList given = Platform::Get().Arguments(argc, argv);
    // Before the application object: these need no display.
    const CommandLine line = ReadCommandLine(given);
    if (const int answered = AnswerCommandLine(line); answered >= 0)
        return answered;

    Platform::Get().PrepareProcess();
    QuietNetworkPolling();
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    PrepareToolkit();

    ToolkitArguments arguments(argc, argv);
    QApplication app(arguments.Count(), arguments.Values());

    // One program per library: a later start hands its package over and ends.
    const QString folder = DataFolder();
    QDir().mkpath(folder);
    SingleInstance instance(folder, Platform::Get().InstanceChannel(folder));
    switch (instance.Claim(line.package, Platform::Get().StartedAsSuccessor())) {
    case SingleInstance::Role::First:
        break;
    case SingleInstance::Role::Handed:
        return 0;
    case SingleInstance::Role::Silent:
        std::fputs("quillmoret: Quillmoret is already running on this library but does not answer.\n", stderr);
        return 1;
    }

    PrepareApplication();
    // A fixed seed puts the answers of exams where a test expects them.
    if (qEnvironmentVariableIsSet("QL_RANDOM_SEED"))
        SeedProgramRandom(quint32(qEnvironmentVariableIntValue("QL_RANDOM_SEED")));

    // The chosen language is stored in the database, so the report is in English.
    if (!OpenDatabase())
        return ReportDatabaseFailure(QString());
    Deployment::Load(QDir(folder).filePath(QStringLiteral("deployment.ini")));
    Deployment::ApplyNetworkSettings();

    Config config;
    if (config.plang.isEmpty())
        config.SetLanguage(ChooseLanguage(QLocale::languageToString(QLocale::system().language())));

    QTranslator translator;
    config.ltr = LoadTranslation(translator, config.plang);
    QApplication::installTranslator(&translator);

    auto win = std::make_unique<Win>();
    // Short retry waits let tests run downloads through many failures.
    if (qEnvironmentVariableIsSet("QL_RETRY_STEP_MS"))
        win->Downloads()->Worker()->SetRetryWait(150, qEnvironmentVariableIntValue("QL_RETRY_STEP_MS"));
    // Short save intervals let tests kill a lesson without playing it for long.
    if (qEnvironmentVariableIsSet("QL_SAVE_EVERY_MS"))
        win->Progress().SetInterval(qEnvironmentVariableIntValue("QL_SAVE_EVERY_MS"));
    TraceFocusIfAsked(win.get(), win->Sidebar());
    // An item to open at once lets tests run a lesson or an exam without clicks.
    if (qEnvironmentVariableIsSet("QL_OPEN"))
        OpenAtStart(win.get(), qEnvironmentVariable("QL_OPEN"));
    // A course package on the command line (for example from a file
    // association) is added once the window is up; so are those that later
    // starts hand over, after bringing the window forward.
    if (!line.package.isEmpty())
        QTimer::singleShot(0, win.get(), [w = win.get(), package = line.package] { w->AddCourses(package); });
    instance.SetHandler([w = win.get()](const QString &package) {
        ComeForward(w);
        if (!package.isEmpty())
            QTimer::singleShot(0, w, [w, package] { w->AddCourses(package); });
    });
    const int code = app.exec();
    win.reset();
    QApplication::removeTranslator(&translator);
    return code;
}
