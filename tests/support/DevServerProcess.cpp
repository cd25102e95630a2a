/*
 * Runs the server as a child process for the life of the object. Start blocks until the child
 * prints a line, which must be a loopback address with a port, and Service and Plain build their
 * addresses from it. Stop asks the child to end before killing it, and the destructor calls Stop.
 */
#include "DevServerProcess.h"

#include <QElapsedTimer>

namespace {
constexpr int kStartLimitMs = 10000;
constexpr int kStopLimitMs = 5000;
}

DevServerProcess::~DevServerProcess()
{
    Stop();
}

bool DevServerProcess::Start(const QString &folder, const QStringList &options)
{
    const QString program = qEnvironmentVariable("QL_DEVSERVER");
    if (program.isEmpty()) {
        error_ = QStringLiteral("QL_DEVSERVER is not set");
        return false;
    }
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // With port 0 the system picks a free port, so the real one is known only from the printed
    // line.
    process_.start(program, options + QStringList{QStringLiteral("--until-stdin-closes"), folder,
                                                  QStringLiteral("127.0.0.1:0")});
    QElapsedTimer clock;
    clock.start();
    while (!process_.canReadLine() && clock.elapsed() < kStartLimitMs && process_.state() != QProcess::NotRunning)
        process_.waitForReadyRead(100);
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    base_ = QUrl(line);
    if (!base_.isValid() || base_.host() != QLatin1String("127.0.0.1") || base_.port() <= 0) {
        // A child that is failing gets a second to exit, so that its error text is complete.
        process_.waitForFinished(1000);
        error_ = QStringLiteral("no base address (\"%1\"): %2").arg(line, QString::fromUtf8(process_.readAllStandardError()));
        return false;
    }
    return true;
}

int DevServerProcess::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return process_.exitCode();
    process_.terminate();
    if (process_.waitForFinished(kStopLimitMs))
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    process_.kill();
    process_.waitForFinished(kStopLimitMs);
    return -1;
}

QUrl DevServerProcess::Service(const QString &path) const
{
    QUrl url = base_;
    url.setPath(path);
    url.setQuery(QStringLiteral("p=1&v=32&u="));
    return url;
}

QUrl DevServerProcess::Plain(const QString &path) const
{
    QUrl url = base_;
    url.setScheme(QStringLiteral("http"));
    url.setPath(path);
    return url;
}
