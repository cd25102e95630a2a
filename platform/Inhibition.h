#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <optional>

// One inhibition held with a freedesktop service whose interface has
// Inhibit(application, reason) -> cookie and UnInhibit(cookie): the power
// manager's sleep inhibition, the screen saver's. Calls never wait for the
// service; a request still in flight is settled when its answer arrives.
// Interface thread only.
class Inhibition : public QObject
{
public:
    // paths: where desktops publish the service, tried in this order.
    Inhibition(const QDBusConnection &bus, const QString &service, const QStringList &paths,
               const QString &interface, const QString &reason, QObject *parent);
    ~Inhibition() override;

    // Holds the inhibition or releases it. Wanting it again retries a
    // request the service refused; otherwise the same state changes nothing.
    void SetWanted(bool wanted);

private:
    void Settle();
    void Request(int pathIndex);
    void Release();

    QDBusConnection m_bus;
    const QString m_service;
    const QStringList m_paths;
    const QString m_interface;
    const QString m_reason;
    int m_path = 0;  // index of the path that answered
    bool m_wanted = false;
    bool m_requesting = false;
    std::optional<uint> m_cookie;
};
