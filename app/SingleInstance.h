#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One program per library: the first start takes the library's lock file and
// listens on its channel; a later start hands its course package (or nothing,
// to bring the window forward) to that one and ends. A restarted program
// waits for its predecessor to let go of the lock instead.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        First,  // this program works on the library
        Handed, // the running program took the request; end
        Silent  // the running program did not answer; end with an error
    };

    SingleInstance(const QString &dataFolder, const QString &channel);
    ~SingleInstance() override;

    // package (may be empty) is what a later start hands over. successor:
    // wait up to successorWaitMs for the previous program to end rather than
    // handing over to it.
    Role Claim(const QString &package, bool successor, int successorWaitMs = 60000);

    // Requests from later starts go to handle, those that arrived earlier at
    // once; each is a package path, empty for "come forward".
    void SetHandler(std::function<void(const QString &)> handle);

    // The client side of a later start: true once the program listening on
    // channel confirmed the request.
    static bool Hand(const QString &channel, const QString &package);

private:
    void Listen();
    void Read(QLocalSocket *socket);
    void Deliver(const QString &package);

    QString m_channel;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void(const QString &)> m_handle;
    QStringList m_waiting;
};
