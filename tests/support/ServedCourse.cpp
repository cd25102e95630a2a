/*
 * Joins a server, a profile and an HTTP client around one temporary folder. Start brings them up
 * in order, and the remaining methods steer the running server or read its log through its /_dev
 * addresses.
 */
#include "ServedCourse.h"

#include "CourseFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

// m_dir is declared before m_profile and so exists when the profile's path is taken from it.
ServedCourse::ServedCourse()
    : m_profile(m_dir.filePath(QStringLiteral("profile")))
{
}

bool ServedCourse::Start(const QString &courseFolder, const QList<QPair<QString, QString>> &configs)
{
    if (!m_dir.isValid() || !QDir().mkpath(courseFolder)) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_server.Start(ServerFolder())) {
        m_error = m_server.Error();
        return false;
    }
    // The server has to be running by now, because its port, and with it the address in
    // deployment.ini, is known only after its start.
    if (!m_profile.WriteDeployment(m_server.Base())
        || !m_profile.AddCourse(QByteArray::fromHex(CourseFixture::kLid), QByteArray::fromHex(CourseFixture::kCid),
                                CourseFixture::kSegment, CourseFixture::kDomain, courseFolder, configs)) {
        m_error = QStringLiteral("the profile could not be written");
        return false;
    }
    return true;
}

bool ServedCourse::SetFaults(const QJsonArray &faults)
{
    const QByteArray body = QJsonDocument(QJsonObject{{"faults", faults}}).toJson(QJsonDocument::Compact);
    return m_http.Put(m_server.Plain(QStringLiteral("/_dev/faults")), body).status == 200;
}

QJsonArray ServedCourse::Requests()
{
    return m_http.Get(m_server.Plain(QStringLiteral("/_dev/requests"))).Json().value("requests").toArray();
}

bool ServedCourse::ClearRequests()
{
    return m_http.Delete(m_server.Plain(QStringLiteral("/_dev/requests"))).status == 200;
}
