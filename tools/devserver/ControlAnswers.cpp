/*
 * Turns a control path into a read or change of the fault rules or the request log. AnswerControl
 * picks the handler by the text after the prefix, and the handler picks the action by HTTP method.
 * Changes come before the read, so a PUT or DELETE is answered with the resulting state.
 */
#include "ControlAnswers.h"

#include "FaultSet.h"
#include "RequestLog.h"

#include <QJsonDocument>

namespace devserver {

namespace {

Answer Json(const QJsonObject &object)
{
    Answer a;
    a.contentType = "application/json";
    a.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return a;
}

Answer AnswerFaults(FaultSet &faults, const QByteArray &method, const QByteArray &body)
{
    if (method == "PUT") {
        QVector<FaultRule> rules;
        const QString error = ParseFaultRules(body, rules);
        // Returning before Replace keeps the rules in force when the new list does not parse.
        if (!error.isEmpty())
            return Answer::Text(400, error);
        faults.Replace(rules);
    } else if (method == "DELETE") {
        faults.Replace({});
    } else if (method != "GET") {
        return Answer::Text(405, QStringLiteral("GET, PUT or DELETE"));
    }
    return Json(FaultRulesToJson(faults.Rules()));
}

Answer AnswerRequests(RequestLog &log, const QByteArray &method)
{
    if (method == "DELETE")
        log.Clear();
    else if (method != "GET")
        return Answer::Text(405, QStringLiteral("GET or DELETE"));
    return Json({{QStringLiteral("requests"), log.Entries()}});
}

} // namespace

Answer AnswerControl(FaultSet &faults, RequestLog &log, const QByteArray &method, const QString &path,
                     const QByteArray &body)
{
    // The caller must have matched the prefix already. sizeof counts the closing zero byte, so 7 -
    // 1 = 6 characters go and "/_dev/faults" leaves "faults".
    const QString what = path.mid(int(sizeof(kControlPrefix)) - 1);
    if (what == QLatin1String("faults"))
        return AnswerFaults(faults, method, body);
    if (what == QLatin1String("requests"))
        return AnswerRequests(log, method);
    return Answer::Text(404, QStringLiteral("no control %1").arg(path));
}

} // namespace devserver
