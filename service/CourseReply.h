#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// The documents a course reply carries. A document is taken only when it has
// the right JSON type: a body that is not a JSON object (a captive portal's
// page, a broken proxy's answer) or a key of the wrong type replaces nothing.
struct CourseReply
{
    bool hasCourse = false; // "crs" with an "info" object and a "data" array
    QJsonObject info;
    QJsonArray data;
    qint64 sync = 0;        // "crs" -> "sync"; 0 when absent or not a whole number
    bool hasUser = false;   // "lcn" -> "data" is an object
    QJsonObject user;
    bool hasGroupInfo = false; // "lcn" -> "info" is an object
    QJsonObject groupInfo;
};

CourseReply ReadCourseReply(const QByteArray &body);
