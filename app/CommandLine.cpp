/*
 * Sorts the process arguments in one pass into positionals, the program's own options and toolkit
 * options, which are checked against two name sets and skipped. The first help, version or misuse
 * met ends the pass, so argument order decides between them. Only afterwards is the one positional
 * allowed checked on disk as the package. Nothing is printed here; the caller acts on the returned
 * action and exit code.
 */
#include "CommandLine.h"

#include <QFileInfo>
#include <QSet>

namespace {
// The GUI toolkit's own options (X11 and the common ones), with and without
// a value; the toolkit reads them from the same command line.
const QSet<QString> &ToolkitOptionsWithValue()
{
    // Names are kept without dashes or '=', the form ReadCommandLine looks up. A value-taking
    // option missing here but listed as a flag would leave its value to be taken for the package.
    static const QSet<QString> options{"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle",
                                       "title", "session", "display", "name", "style", "stylesheet",
                                       "qmljsdebugger", "visual", "ncols", "cmap", "im", "inputstyle"};
    return options;
}

const QSet<QString> &ToolkitFlags()
{
    static const QSet<QString> options{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    return options;
}

CommandLine Misuse(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = error;
    line.exitCode = 2;
    return line;
}
}

CommandLine ReadCommandLine(const QStringList &arguments)
{
    CommandLine line;
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone '-' counts as positional, and so does everything after '--', which lets a package
        // whose name starts with a dash be given.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            positional << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        // One or two dashes mean the same here: '-style=x' and '--style=x' both give the name
        // 'style' with its value attached.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool valueAttached = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        if (ToolkitFlags().contains(name))
            continue;
        if (ToolkitOptionsWithValue().contains(name)) {
            // A detached value is stepped over: in '-style x a.qlcourse' the index moves past 'x',
            // leaving one positional. The increment runs only when no '=' was found.
            if (!valueAttached && ++i >= arguments.size())
                return Misuse(QStringLiteral("the option '%1' needs a value").arg(argument));
            continue;
        }
        return Misuse(QStringLiteral("unknown option '%1'").arg(argument));
    }
    if (positional.size() > 1)
        return Misuse(QStringLiteral("one course package at a time, not %1 arguments").arg(positional.size()));
    if (positional.isEmpty())
        return line;

    const QFileInfo file(positional.first());
    if (!file.isFile() || !file.isReadable()) {
        line.action = CommandLine::Action::Error;
        // A path that does not exist fails isFile too, so exists tells a folder from an absent
        // file.
        line.error = file.exists() && !file.isFile()
                         ? QStringLiteral("'%1' is not a file").arg(positional.first())
                         : QStringLiteral("cannot read the course package '%1'").arg(positional.first());
        line.exitCode = 1;
        return line;
    }
    // Absolute, because the path may be handed to a running program with another working
    // directory.
    line.package = file.absoluteFilePath();
    return line;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "Usage: quillmoret [OPTION] [PACKAGE]\n"
        "A player for online video courses.\n"
        "\n"
        "With PACKAGE, a course package (.qlcourse) issued by the course service, the\n"
        "courses it holds are added to the library; when Quillmoret is already\n"
        "running, that window adds them and comes to the front.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "The options of the Qt toolkit (for example -platform, -display, -style) are\n"
        "accepted as well.\n");
}

QString CommandLineVersion()
{
    // QL_VERSION must be a string literal, as it is joined to its neighbours at compile time.
    return QStringLiteral("Quillmoret " QL_VERSION "\n");
}
