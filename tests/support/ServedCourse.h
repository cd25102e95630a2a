#pragma once

#include "DevServerProcess.h"
#include "HttpClient.h"
#include "KillRuns.h"

#include <QJsonArray>
#include <QTemporaryDir>

// The setting of the tests that run the whole program against the devserver:
// a temporary folder holding the server's folder of courses (a
// CourseFixture) and a program profile whose deployment names the server and
// whose library holds the fixture's course.
class ServedCourse
{
public:
    ServedCourse();

    // A path inside the temporary folder.
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QString ServerFolder() const { return Path(QStringLiteral("server")); }
    // Starts the server on ServerFolder(), which the caller has filled, and
    // adds the course, kept in courseFolder, to the profile's library, with
    // more settings when given.
    bool Start(const QString &courseFolder, const QList<QPair<QString, QString>> &configs = {});
    QString Error() const { return m_error; }

    const ProgramProfile &Profile() const { return m_profile; }
    DevServerProcess &Server() { return m_server; }
    // Replaces the server's fault rules.
    bool SetFaults(const QJsonArray &faults);
    // The server's request log, oldest first.
    QJsonArray Requests();
    bool ClearRequests();

private:
    QTemporaryDir m_dir;
    DevServerProcess m_server;
    HttpClient m_http;
    ProgramProfile m_profile;
    QString m_error;
};
