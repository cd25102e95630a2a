/*
 * Turns each request into an answer and passes it to WriteAnswer, with at most one fault rule
 * applied on the way. Handle first splits off control requests, then refuses secure ones if a rule
 * says so, takes a matching rule, builds the answer, pads it, records it, and finally drops the
 * connection or writes. The order matters: taking a rule can use it up, and recording comes before
 * the drop so that dropped requests are logged too.
 */
#include "Router.h"

#include "ConnectionStream.h"
#include "ContentRequests.h"
#include "ControlAnswers.h"
#include "CourseFolder.h"
#include "FaultSet.h"
#include "RequestLog.h"
#include "ResponseWriter.h"
#include "ServiceAnswers.h"

#include <QFile>
#include <QJsonArray>

namespace devserver {

namespace {

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

// "/a/b.mp4/" gives "b.mp4", since empty segments are skipped; "/" gives an empty string.
QString LastSegment(const QString &path)
{
    return path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

QueryItems QueryOf(const httplib::Request &req)
{
    QueryItems items;
    for (const auto &param : req.params)
        items.append({Q(param.first), Q(param.second)});
    return items;
}

// An answer grown past what any client should accept: the body (a file's
// part read in) followed by `bytes` filler bytes.
void Pad(Answer &answer, qint64 bytes)
{
    // The file has to move into the body, because WriteAnswer ignores the body while a file is
    // set.
    if (!answer.file.isEmpty()) {
        QFile file(answer.file);
        if (file.open(QIODevice::ReadOnly) && file.seek(answer.offset))
            answer.body = file.readAll();
        answer.file.clear();
    }
    answer.body.append(QByteArray(int(bytes), 'x'));
    answer.note += QStringLiteral(" (padded)");
}

} // namespace

Router::Router(CourseFolder &folder, UploadLog &uploads, FaultSet &faults, RequestLog &log,
               const std::atomic<bool> &stopping)
    : folder_(folder)
    , uploads_(uploads)
    , faults_(faults)
    , log_(log)
    , stopping_(stopping)
{
}

void Router::Handle(const httplib::Request &req, httplib::Response &res)
{
    const QString host = Q(req.get_header_value("Host")).toLower();
    const QString path = Q(req.path);
    const QByteArray method = QByteArray::fromStdString(req.method);
    const QByteArray body = QByteArray::fromStdString(req.body);
    auto stopping = [this] { return stopping_.load(); };
    ContentHost content;
    const bool isContent = ParseContentHost(host, content);
    // Control requests leave before a rule is taken, so they use up no rule and are neither
    // altered nor recorded here.
    if (!isContent && path.startsWith(QLatin1String(kControlPrefix))) {
        WriteAnswer(AnswerControl(faults_, log_, method, path, body), FaultRule(), stopping, nullptr, res);
        return;
    }

    FaultTarget target;
    target.host = isContent ? QStringLiteral("dl%1").arg(content.number) : QStringLiteral("service");
    target.file = LastSegment(path);
    // The cast keeps kinds above 127 positive; 0 stands for no kind.
    target.kind = (method == "POST" && !body.isEmpty()) ? quint8(body[0]) : 0;
    ConnectionStream *stream = ConnectionStream::Current();
    // Checked before the ordinary Take, so a refused request costs no use of a rule meant for
    // answers.
    if (stream && stream->Secure() && RefusesSecure(target.host, req)) {
        stream->Sever();
        return;
    }
    const std::optional<FaultRule> fault = faults_.Take(target);

    Answer answer;
    if (fault && fault->status) {
        // The request is not handled in this case, so an upload leaves no trace in the upload log;
        // with drop alone it is handled first and the client just gets no answer.
        answer.status = fault->status;
        answer.note = QStringLiteral("injected status");
    } else if (isContent) {
        answer = AnswerContent(folder_, content, path, QueryOf(req));
    } else {
        answer = AnswerService(folder_, uploads_,
                               {method, path, QByteArray::fromStdString(req.get_header_value("Content-Type")), body});
    }

    if (fault && fault->pad > 0)
        Pad(answer, fault->pad);
    Record(req, target, answer, fault);

    if (fault && fault->drop) {
        if (stream)
            stream->Sever();
        return;
    }
    // A Replace while the body is going out changes the generation, which ends a stall under the
    // old rule.
    const quint64 generation = faults_.Generation();
    WriteAnswer(answer, fault.value_or(FaultRule()), stopping,
                [this, generation] { return faults_.Generation() != generation; }, res);
}

void Router::Record(const httplib::Request &req, const FaultTarget &target, const Answer &answer,
                    const std::optional<FaultRule> &fault)
{
    QJsonObject entry{{QStringLiteral("method"), Q(req.method)},
                      {QStringLiteral("scheme"), Q(req.get_header_value(kSchemeHeader))},
                      {QStringLiteral("host"), Q(req.get_header_value("Host")).toLower()},
                      {QStringLiteral("path"), Q(req.path)},
                      {QStringLiteral("status"), answer.status},
                      {QStringLiteral("note"), answer.note}};
    // The target still has the raw query, whereas httplib has already split it off the path.
    const std::size_t queryAt = req.target.find('?');
    if (queryAt != std::string::npos)
        entry.insert(QStringLiteral("query"), Q(req.target.substr(queryAt + 1)));
    if (target.kind)
        entry.insert(QStringLiteral("kind"), target.kind);
    // FaultRulesToJson works on lists, so a list of one goes in and its element comes out. The
    // rule is the copy from Take, with this use already counted.
    if (fault)
        entry.insert(QStringLiteral("fault"), FaultRulesToJson({*fault}).value(QLatin1String("faults")).toArray().at(0));
    log_.Add(entry);
}

// A TLS connection opened before a "refuse_secure" rule came into force is
// cut at its next request, so that the rule holds for every secure request.
bool Router::RefusesSecure(const QString &hostLabel, const httplib::Request &req)
{
    FaultTarget handshake;
    handshake.host = hostLabel;
    handshake.handshake = true;
    // A match here also costs the rule one of its uses.
    if (!faults_.Take(handshake))
        return false;
    log_.Add({{QStringLiteral("method"), Q(req.method)},
              {QStringLiteral("host"), Q(req.get_header_value("Host"))},
              {QStringLiteral("path"), Q(req.path)},
              {QStringLiteral("refused"), true}});
    return true;
}

} // namespace devserver
