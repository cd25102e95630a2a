#pragma once

#include <QProcess>
#include <QString>

// A session bus of the test's own (dbus-daemon), published through
// DBUS_SESSION_BUS_ADDRESS so that the code under test finds it as the
// desktop's bus. Start before the first use of the session bus.
class PrivateSessionBus
{
public:
    ~PrivateSessionBus();

    // The bus address, or empty when the daemon did not start.
    QString Start();

private:
    QProcess m_daemon;
};
