/*
 * Splits a reply body into its course, user and group documents, each accepted by its own type
 * check, so one malformed part does not discard the others. A body that is not a JSON object
 * yields an empty root, and every flag then stays false.
 */
#include "CourseReply.h"

#include "JsonText.h"

#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace {
// Doubles at or above 2^63 do not fit a signed 64-bit stamp.
constexpr double kStampLimit = 9223372036854775808.0;

qint64 ReadStamp(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const QVariant number = value.toVariant();
    // Whole numbers held as 64-bit integers are taken directly, since a double is exact only up to
    // 2^53.
    if (number.type() == QVariant::LongLong)
        return number.toLongLong();
    const double d = value.toDouble();
    // The range is tested before the cast, because converting an out-of-range double is undefined.
    // 3000.0 gives 3000, while 1.5 gives 0.
    if (!std::isfinite(d) || d != std::floor(d) || d >= kStampLimit || d < -kStampLimit)
        return 0;
    return qint64(d);
}
}

CourseReply ReadCourseReply(const QByteArray &body)
{
    CourseReply reply;
    const QJsonObject root = ParseJson(body).object();

    const QJsonObject crs = root.value(QLatin1String("crs")).toObject();
    const QJsonValue info = crs.value(QLatin1String("info"));
    const QJsonValue data = crs.value(QLatin1String("data"));
    if (info.isObject() && data.isArray()) {
        reply.hasCourse = true;
        reply.info = info.toObject();
        reply.data = data.toArray();
        reply.sync = ReadStamp(crs.value(QLatin1String("sync")));
    }

    const QJsonObject lcn = root.value(QLatin1String("lcn")).toObject();
    const QJsonValue user = lcn.value(QLatin1String("data"));
    const QJsonValue groupInfo = lcn.value(QLatin1String("info"));
    reply.hasUser = user.isObject();
    reply.user = user.toObject();
    reply.hasGroupInfo = groupInfo.isObject();
    reply.groupInfo = groupInfo.toObject();
    return reply;
}
