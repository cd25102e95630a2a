/*
 * Turns asynchronous network requests into blocking calls. The public methods build a request and
 * hand it to Send, which runs a local event loop until the reply finishes and gathers the outcome
 * in an HttpResult; failures are fields of that result.
 */
#include "HttpClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QTimer>

namespace {
constexpr int kRequestLimitMs = 20000;
}

QByteArray HttpResult::Header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QJsonObject HttpResult::Json() const
{
    return QJsonDocument::fromJson(body).object();
}

HttpClient::HttpClient()
{
    // An explicit NoProxy overrides an application-wide proxy, so requests go direct until
    // UseProxy is called.
    nam_.setProxy(QNetworkProxy::NoProxy);
}

void HttpClient::UseProxy(quint16 port)
{
    nam_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
}

void HttpClient::Trust(const QList<QSslCertificate> &authorities)
{
    authorities_ = authorities;
}

HttpResult HttpClient::Get(const QUrl &url, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    return Send(request, "GET", {});
}

HttpResult HttpClient::Post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest request(url);
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    return Send(request, "POST", body);
}

HttpResult HttpClient::Put(const QUrl &url, const QByteArray &body)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    return Send(request, "PUT", body);
}

HttpResult HttpClient::Delete(const QUrl &url)
{
    return Send(QNetworkRequest(url), "DELETE", {});
}

HttpResult HttpClient::Send(QNetworkRequest request, const QByteArray &method, const QByteArray &body)
{
    if (!authorities_.isEmpty()) {
        // The given certificates replace the default authorities instead of adding to them.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(authorities_);
        request.setSslConfiguration(tls);
    }
    HttpResult result;
    QElapsedTimer clock;
    clock.start();
    // An empty POST or PUT still takes the overload with data, so it is sent with a body of zero
    // length.
    QNetworkReply *reply = body.isEmpty() && method != "POST" && method != "PUT"
        ? nam_.sendCustomRequest(request, method)
        : nam_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    // Reading as data arrives keeps the bytes received before an abort, which closes the reply.
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        if (reply->isOpen())
            result.body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so the timer dies with it and cannot touch these locals
    // after Send returns. abort() emits finished, which ends the loop.
    QTimer::singleShot(kRequestLimitMs, &loop, [&] {
        result.overran = true;
        reply->abort();
    });
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        result.body += reply->readAll();
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    result.elapsedMs = clock.elapsed();
    reply->deleteLater();
    return result;
}
