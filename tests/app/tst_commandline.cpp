// The command line as the program reads it before anything else starts.
#include "CommandLine.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets the enum travel through a QtTest data column and come back out with QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_package;

private slots:
    // Runs once before all tests and their data functions, so the rows below can name a package
    // that really exists on disk.
    void initTestCase()
    {
        m_package = m_dir.filePath("a.qlcourse");
        QFile file(m_package);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }

    // Exit code 2 stands for a command line that can't be understood, 1 for a path that can't be
    // used as a package.
    void reads_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<bool>("withPackage");
        QTest::addColumn<int>("exitCode");
        using A = CommandLine::Action;
        const QString p = m_dir.filePath("a.qlcourse");
        QTest::newRow("nothing") << QStringList{} << A::Run << false << 0;
        QTest::newRow("package") << QStringList{p} << A::Run << true << 0;
        // The package is named but must not be returned: withPackage is false, so the test expects
        // an empty path beside the Help action.
        QTest::newRow("help wins over a package") << QStringList{p, "--help"} << A::Help << false << 0;
        QTest::newRow("short help") << QStringList{"-h"} << A::Help << false << 0;
        QTest::newRow("version") << QStringList{"--version"} << A::Version << false << 0;
        // "xcb" is the value of -platform and must not count as a package, or p would be the
        // second one and the row would end like "two packages". "--style=fusion" carries its value
        // itself and -reverse takes none.
        QTest::newRow("toolkit options pass") << QStringList{"-platform", "xcb", "--style=fusion", "-reverse", p}
                                              << A::Run << true << 0;
        QTest::newRow("toolkit option without its value") << QStringList{"-display"} << A::Error << false << 2;
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << A::Error << false << 2;
        QTest::newRow("two packages") << QStringList{p, p} << A::Error << false << 2;
        // Code 1, not 2: after "--" the text is accepted as a file name, and it fails only because
        // no such file exists.
        QTest::newRow("after -- a dash is a name") << QStringList{"--", "-x.qlcourse"} << A::Error << false << 1;
        QTest::newRow("missing file") << QStringList{m_dir.filePath("none.qlcourse")} << A::Error << false << 1;
        QTest::newRow("a folder") << QStringList{m_dir.path()} << A::Error << false << 1;
    }
    void reads()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(bool, withPackage);
        QFETCH(int, exitCode);
        // The program's name goes first, as in argv, so the reader must skip it.
        const CommandLine line = ReadCommandLine(QStringList{"quillmoret"} + arguments);
        QCOMPARE(line.action, action);
        QCOMPARE(line.package, withPackage ? m_package : QString());
        QCOMPARE(line.exitCode, exitCode);
        // An error text is present exactly when the action is Error.
        QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::Error);
    }

    // A relative path is made absolute here, where it was given: the running
    // program it is handed to has another working folder.
    void packagePathIsAbsolute()
    {
        // The working folder belongs to the whole process. It is put back before the comparison,
        // because a failing QCOMPARE leaves the function at once.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const CommandLine line = ReadCommandLine({"quillmoret", "a.qlcourse"});
        QDir::setCurrent(previous);
        QCOMPARE(line.package, m_package);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
