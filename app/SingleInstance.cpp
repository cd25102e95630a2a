#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
constexpr quint32 kRequestTag = 0x514c4f31; // "QLO1"
constexpr char kAccepted = '1';
constexpr int kReplyWaitMs = 10000;
constexpr int kHandWaitMs = 20000;
}

SingleInstance::SingleInstance(const QString &dataFolder, const QString &channel)
    : m_channel(channel)
    , m_lock(QDir(dataFolder).filePath(QStringLiteral("quillmoret.lock")))
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::Claim(const QString &package, bool successor, int successorWaitMs)
{
    if (successor && m_lock.tryLock(successorWaitMs)) {
        Listen();
        return Role::First;
    }
    // Either the lock comes free (the other program is ending) or the other
    // program takes the request (it may still be starting up).
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock.tryLock(0)) {
            Listen();
            return Role::First;
        }
        // A folder where no lock can be made cannot hold the database either:
        // the start goes on and reports that.
        if (m_lock.error() != QLockFile::LockFailedError)
            return Role::First;
        if (Hand(m_channel, package))
            return Role::Handed;
        if (waited.elapsed() >= kHandWaitMs)
            return Role::Silent;
        QThread::msleep(200);
    }
}

void SingleInstance::Listen()
{
    if (m_channel.isEmpty())
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a channel left behind is from a program that died.
    QLocalServer::removeServer(m_channel);
    if (!m_server->listen(m_channel)) {
        qWarning("Quillmoret: cannot listen on %s: %s", qPrintable(m_channel), qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    });
}

void SingleInstance::Read(QLocalSocket *socket)
{
    QDataStream in(socket);
    in.startTransaction();
    quint32 tag = 0;
    QString package;
    in >> tag >> package;
    if (!in.commitTransaction())
        return; // the rest is still on its way
    if (tag != kRequestTag) {
        socket->abort();
        return;
    }
    socket->write(&kAccepted, 1);
    socket->flush();
    socket->disconnectFromServer();
    Deliver(package);
}

void SingleInstance::Deliver(const QString &package)
{
    if (m_handle)
        m_handle(package);
    else
        m_waiting << package;
}

void SingleInstance::SetHandler(std::function<void(const QString &)> handle)
{
    m_handle = std::move(handle);
    const QStringList waiting = std::exchange(m_waiting, {});
    for (const QString &package : waiting)
        m_handle(package);
}

bool SingleInstance::Hand(const QString &channel, const QString &package)
{
    if (channel.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(1000))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << kRequestTag << package;
    socket.write(request);
    if (!socket.waitForBytesWritten(kReplyWaitMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kReplyWaitMs))
            return false;
    char reply = 0;
    return socket.read(&reply, 1) == 1 && reply == kAccepted;
}
