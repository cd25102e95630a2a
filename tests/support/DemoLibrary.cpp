/*
 * Builds a complete demo setup on disk and then looks at it from outside. Make runs its steps in a
 * fixed order: the script fills the demo folder, the server starts on it, the server's address
 * goes into deployment.ini, the import fills the library, and the language row comes last because
 * it needs the configs table. Query, Uploads and Requests then read the outcome from the database,
 * the server's log file and the server itself.
 */
#include "DemoLibrary.h"

#include "HttpClient.h"
#include "ProgramDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

QString RunTool(const QString &program, const QStringList &args, int limitMs, int *exitCode)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
    }
    // A run killed at the limit ends as a crash, so the caller gets -1 and not an exit code.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool StartProgramWindow(QProcess &program, const QProcessEnvironment &environment)
{
    QProcessEnvironment env = environment;
    // xdotool sees X11 windows only, so the platform is forced to xcb whatever the caller's
    // environment says.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(qEnvironmentVariable("QUILLMORET"), QStringList());
    if (!program.waitForStarted(10000))
        return false;
    // 100 polls with 200 ms between them wait at least 20 seconds before giving up.
    for (int i = 0; i < 100; ++i) {
        const QString ids = RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Quillmoret$"});
        for (const QString &id : ids.split('\n', Qt::SkipEmptyParts)) {
            // Several visible windows can carry the title; the size tells the main window from the
            // others.
            if (RunTool(QStringLiteral("xdotool"), {"getwindowgeometry", id}).contains(QLatin1String("900x600"))) {
                QThread::msleep(1500);
                RunTool(QStringLiteral("xdotool"), {"windowfocus", "--sync", id});
                return true;
            }
        }
        QThread::msleep(200);
    }
    return false;
}

bool DemoLibrary::Make(const QString &folder, const QString &language)
{
    m_demo = folder + QStringLiteral("/demo");
    m_profile = folder + QStringLiteral("/profile");
    int code = -1;
    RunTool(QStringLiteral(QL_SOURCE_DIR "/tools/make-demo.sh"), {m_demo}, 300000, &code);
    if (code != 0) {
        m_error = QStringLiteral("tools/make-demo.sh ended with %1").arg(code);
        return false;
    }
    if (!m_server.Start(m_demo + QStringLiteral("/server"))) {
        m_error = m_server.Error();
        return false;
    }
    QDir().mkpath(m_profile + QStringLiteral("/Quillmoret"));
    QFile ini(m_profile + QStringLiteral("/Quillmoret/deployment.ini"));
    const QByteArray base = m_server.Base().toString(QUrl::StripTrailingSlash).toUtf8();
    if (!ini.open(QIODevice::WriteOnly) || ini.write("service=" + base + "\nproxy=" + base + "\n") < 0) {
        m_error = QStringLiteral("cannot write ") + ini.fileName();
        return false;
    }
    // Closing flushes the buffered settings, so the import process started next finds the file
    // complete.
    ini.close();

    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_profile);
    import.setProcessEnvironment(env);
    import.start(qEnvironmentVariable("QL_IMPORT"), {m_demo + "/demo.qlcourse", m_demo + "/library"});
    if (!import.waitForFinished(60000) || import.exitCode() != 0) {
        m_error = QStringLiteral("the import failed: ") + QString::fromUtf8(import.readAllStandardError());
        return false;
    }
    // Query reports no error, so the row is read back to learn whether it was stored. The language
    // goes into the SQL text as it stands and must not contain a single quote.
    Query(QStringLiteral("REPLACE INTO configs (key, val) VALUES ('plang', '%1')").arg(language));
    if (Query(QStringLiteral("SELECT val FROM configs WHERE key='plang'")).toString() != language) {
        m_error = QStringLiteral("the language was not stored");
        return false;
    }
    return true;
}

QVariant DemoLibrary::Query(const QString &sql) const
{
    return QueryProgramDatabase(m_profile + QStringLiteral("/Quillmoret/ql5.db"), sql);
}

QList<QJsonObject> DemoLibrary::Uploads() const
{
    QList<QJsonObject> records;
    QFile log(m_demo + QStringLiteral("/server/uploads.log"));
    // A missing log gives an empty list, the same as a service that received nothing.
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray &line : log.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                records << QJsonDocument::fromJson(line).object();
    return records;
}

QJsonArray DemoLibrary::Requests() const
{
    HttpClient http;
    return http.Get(m_server.Plain(QStringLiteral("/_dev/requests"))).Json().value("requests").toArray();
}
