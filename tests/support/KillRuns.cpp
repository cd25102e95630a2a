/*
 * Gives tests that kill a program a repeatable seed, a profile on disk and a child process to
 * kill. ProgramProfile writes the settings file and the library rows, ProgramRun points the child
 * at the same folder through XDG_DATA_HOME, and Query looks at the database the child leaves
 * behind.
 */
#include "KillRuns.h"

#include "Database.h"
#include "ProgramDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {
constexpr int kStartLimitMs = 10000;
constexpr int kKillLimitMs = 10000;
}

quint32 KillSeed()
{
    // Drawn once per process, so that each caller gets the same seed. A value that is not a number
    // counts as 0.
    static const quint32 seed = qEnvironmentVariableIsSet("QL_KILL_SEED")
        ? quint32(qEnvironmentVariable("QL_KILL_SEED").toUInt())
        : QRandomGenerator::system()->generate();
    static bool printed = false;
    if (!printed) {
        printed = true;
        qInfo("kill seed %u (rerun with QL_KILL_SEED=%u)", seed, seed);
    }
    return seed;
}

QByteArray SeedNote(quint32 seed)
{
    return QByteArray("seed ") + QByteArray::number(seed) + " (rerun: QL_KILL_SEED=" + QByteArray::number(seed)
        + ")";
}

int KillRounds(int normal)
{
    // An unset, unreadable, zero or negative value falls back to `normal`.
    const int rounds = qEnvironmentVariableIntValue("QL_KILL_ROUNDS");
    return rounds > 0 ? rounds : normal;
}

ProgramProfile::ProgramProfile(const QString &home)
    : m_home(home)
{
}

QString ProgramProfile::DataFolder() const
{
    return m_home + QStringLiteral("/Quillmoret");
}

QString ProgramProfile::DatabaseFile() const
{
    return DataFolder() + QStringLiteral("/ql5.db");
}

bool ProgramProfile::WriteDeployment(const QUrl &server) const
{
    QDir().mkpath(DataFolder());
    QFile ini(DataFolder() + QStringLiteral("/deployment.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    const QByteArray base = server.toString(QUrl::StripTrailingSlash).toUtf8();
    return ini.write("service=" + base + "\nproxy=" + base + "\n") > 0;
}

bool ProgramProfile::AddCourse(const QByteArray &lid, const QByteArray &cid, const QString &segment,
                               const QString &domain, const QString &courseFolder,
                               const QList<QPair<QString, QString>> &extraConfigs) const
{
    if (!OpenDatabase(DataFolder()))
        return false;
    // Without a named connection the query uses the default one, so OpenDatabase has to succeed
    // first.
    QSqlQuery query;
    // The domain cdn.quill.test is stored as ".cdn.quill.test/", ready to follow a host label such
    // as dl0.
    const QJsonObject group{{"path", segment}, {"dom", QStringLiteral(".%1/").arg(domain)}};
    query.prepare(QStringLiteral("INSERT INTO licenses (lid, user, info) VALUES (?, '{}', ?)"));
    // A QByteArray is bound as a blob: ServedCourse passes 12 raw bytes decoded from 24 hex
    // digits.
    query.addBindValue(lid);
    query.addBindValue(QString::fromUtf8(QJsonDocument(group).toJson(QJsonDocument::Compact)));
    if (!query.exec())
        return false;
    query.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, '{}', ?, 1)"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.addBindValue(courseFolder);
    if (!query.exec())
        return false;
    // Extra rows are written after the defaults, so a "plang" among them replaces English.
    QList<QPair<QString, QString>> configs{{"dlfrom", "0"}, {"dltill", "24"}, {"plang", "English"}};
    configs += extraConfigs;
    for (const auto &config : configs) {
        query.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
        query.addBindValue(config.first);
        query.addBindValue(config.second);
        if (!query.exec())
            return false;
    }
    return true;
}

QVariant ProgramProfile::Query(const QString &sql) const
{
    return QueryProgramDatabase(DatabaseFile(), sql);
}

ProgramRun::ProgramRun(const ProgramProfile &profile)
    : m_env(QProcessEnvironment::systemEnvironment())
{
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), profile.Home());
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ProgramRun::~ProgramRun()
{
    if (Running())
        Kill();
}

bool ProgramRun::Start(const QString &program, const QStringList &args)
{
    // A killed run can stop in the middle of a line; the rest must not be joined to the first line
    // of the next run.
    m_partial.clear();
    m_process.setProcessEnvironment(m_env);
    m_process.start(program, args);
    return m_process.waitForStarted(kStartLimitMs);
}

bool ProgramRun::Kill()
{
    m_process.kill();
    // kill() only sends the signal. Once the wait succeeds the process is gone, along with its
    // file locks.
    return m_process.waitForFinished(kKillLimitMs);
}

bool ProgramRun::WaitForExit(int limitMs)
{
    return m_process.waitForFinished(limitMs);
}

QStringList ProgramRun::NewLines()
{
    // Text after the last newline waits for the next call: "a\nb" gives "a", and a later "c\n"
    // gives "bc".
    m_partial += m_process.readAllStandardOutput();
    QStringList lines;
    int end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        lines << QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
    return lines;
}
