#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// What the tests that kill the program share: the seed of a run, the number
// of rounds, the program's profile on disk and the program run itself.

// QL_KILL_SEED when set, else a random seed; printed either way, so that a
// failing run can be repeated.
quint32 KillSeed();
// "seed N (rerun: QL_KILL_SEED=N)", for failure messages.
QByteArray SeedNote(quint32 seed);
// QL_KILL_ROUNDS when set (a sanitizer pass runs fewer), else `normal`.
int KillRounds(int normal);

// The seed of this run, its note for failure messages and the generator
// that draws everything from it.
struct SeededRun
{
    quint32 seed = KillSeed();
    QByteArray note = SeedNote(seed);
    QRandomGenerator random{seed};
};

// A program profile: XDG_DATA_HOME of the program, whose "Quillmoret" folder
// holds "ql5.db" and "deployment.ini".
class ProgramProfile
{
public:
    explicit ProgramProfile(const QString &home);

    QString Home() const { return m_home; }
    QString DataFolder() const;
    QString DatabaseFile() const;
    // deployment.ini naming `server` as the course service and the proxy.
    bool WriteDeployment(const QUrl &server) const;
    // The library as the program keeps it, in the test's own default
    // connection: the group of `lid` with its content path, the course
    // (lid, cid) in `courseFolder`, the night window open all day and a
    // language chosen. `extraConfigs` are more (key, value) rows.
    bool AddCourse(const QByteArray &lid, const QByteArray &cid, const QString &segment, const QString &domain,
                   const QString &courseFolder, const QList<QPair<QString, QString>> &extraConfigs = {}) const;
    // The first value of one statement on the program's database.
    QVariant Query(const QString &sql) const;

private:
    QString m_home;
};

// One run of a program on a profile, offscreen; its standard output is read
// line by line, its errors go to the test's.
class ProgramRun
{
public:
    explicit ProgramRun(const ProgramProfile &profile);
    ~ProgramRun();

    void SetEnv(const QString &key, const QString &value) { m_env.insert(key, value); }
    bool Start(const QString &program, const QStringList &args = {});
    // SIGKILL, wherever the program is.
    bool Kill();
    // Waits for an exit of the program's own; false when it did not end.
    bool WaitForExit(int limitMs);
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    bool Crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    int ExitCode() const { return m_process.exitCode(); }
    // Lines written since the last call.
    QStringList NewLines();

private:
    QProcess m_process;
    QProcessEnvironment m_env;
    QByteArray m_partial;
};
