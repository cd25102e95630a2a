#pragma once

#include "DevServerProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QList>
#include <QString>
#include <QVariant>

// The demo courses of tools/make-demo.sh, served by the real devserver
// ($QL_DEVSERVER) and imported ($QL_IMPORT) into a program profile whose
// deployment settings point at the server: what a user of tools/demo.sh has.
class DemoLibrary
{
public:
    // Makes it all in folder ("demo" and "profile" below it) with the
    // interface language chosen; false with Error() set when a step fails.
    bool Make(const QString &folder, const QString &language);
    QString Error() const { return m_error; }

    // The demo folder: "server" and "library" below it.
    QString Folder() const { return m_demo; }
    // XDG_DATA_HOME of the program.
    QString Profile() const { return m_profile; }
    DevServerProcess &Server() { return m_server; }
    // One query on the program's database, on a connection of its own.
    QVariant Query(const QString &sql) const;
    // The records the service received (its uploads log), in order.
    QList<QJsonObject> Uploads() const;
    // The requests the servers answered, as the devserver lists them.
    QJsonArray Requests() const;

private:
    QString m_demo;
    QString m_profile;
    QString m_error;
    DevServerProcess m_server;
};

// Starts the program ($QUILLMORET) on the X server with `environment`, its
// errors going to the test's; then waits for its 900x600 main window
// (mapped at the top-left corner) and gives it the keyboard. False when the
// program or its window did not come.
bool StartProgramWindow(QProcess &program, const QProcessEnvironment &environment);

// Runs program to its end (killed after limitMs); its standard output.
QString RunTool(const QString &program, const QStringList &args, int limitMs = 20000, int *exitCode = nullptr);
