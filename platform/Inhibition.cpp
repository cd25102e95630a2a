#include "Inhibition.h"

#include "PlatformLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kApplication = QStringLiteral("Quillmoret");
// Desktop services answer at once; a silent one must not hold a request open.
constexpr int kReplyTimeoutMs = 5000;

// The service is there but not at this path: worth trying the next one.
bool WrongPath(const QDBusError &error)
{
    return error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownInterface
           || error.type() == QDBusError::UnknownMethod;
}
}

Inhibition::Inhibition(const QDBusConnection &bus, const QString &service, const QStringList &paths,
                       const QString &interface, const QString &reason, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
    , m_paths(paths)
    , m_interface(interface)
    , m_reason(reason)
{
}

Inhibition::~Inhibition()
{
    // Without an application object the bus connection is closing, and the
    // service drops the inhibitions of a vanished peer on its own.
    if (QCoreApplication::instance())
        Release();
}

void Inhibition::SetWanted(bool wanted)
{
    m_wanted = wanted;
    Settle();
}

void Inhibition::Settle()
{
    if (m_requesting)
        return;
    if (m_wanted && !m_cookie)
        Request(m_path);
    else if (!m_wanted && m_cookie)
        Release();
}

void Inhibition::Request(int pathIndex)
{
    m_requesting = true;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_paths.at(pathIndex), m_interface,
                                                       QStringLiteral("Inhibit"));
    call << kApplication << m_reason;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, pathIndex] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            if (WrongPath(reply.error()) && pathIndex + 1 < m_paths.size()) {
                Request(pathIndex + 1);
                return;
            }
            // No such service on this desktop (or not yet): stay without
            // until asked again.
            m_requesting = false;
            qCDebug(lcPlatform) << "no inhibition from" << m_service << reply.error().message();
            return;
        }
        m_requesting = false;
        m_path = pathIndex;
        m_cookie = reply.value();
        Settle();  // the wanted state may have changed meanwhile
    });
}

void Inhibition::Release()
{
    if (!m_cookie)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_paths.at(m_path), m_interface,
                                                       QStringLiteral("UnInhibit"));
    call << *m_cookie;
    m_bus.send(call);
    m_cookie.reset();
}
