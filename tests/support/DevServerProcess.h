#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

// The real quillmoret-devserver program (path in $QL_DEVSERVER), started on
// loopback with port 0; the first line it prints is its base address.
class DevServerProcess
{
public:
    DevServerProcess() = default;
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;

    // Starts the server on `folder`; false with Error() set when it does not
    // print its address in time.
    bool Start(const QString &folder, const QStringList &options = {});
    // Sends SIGTERM and waits; the exit code, or -1 when it had to be killed.
    int Stop();

    QUrl Base() const { return base_; }
    quint16 Port() const { return quint16(base_.port()); }
    // The service address with the player's query, path `path`.
    QUrl Service(const QString &path = QStringLiteral("/")) const;
    // The same port addressed as plain HTTP, whatever the base scheme.
    QUrl Plain(const QString &path) const;
    QString Error() const { return error_; }

private:
    QProcess process_;
    QUrl base_;
    QString error_;
};
