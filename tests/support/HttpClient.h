#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QUrl>

// What came back for one request.
struct HttpResult
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;        // 0 when no HTTP answer arrived
    QByteArray body;       // every byte received, also when the transfer failed
    QList<QNetworkReply::RawHeaderPair> headers;
    qint64 elapsedMs = 0;
    bool overran = false;  // still running when the test's time limit hit

    QByteArray Header(const QByteArray &name) const;
    QJsonObject Json() const;
};

// A blocking HTTP client over QNetworkAccessManager, direct or through the
// devserver as HTTP proxy, for loopback tests. Every request is bounded in time.
class HttpClient
{
public:
    HttpClient();
    void UseProxy(quint16 port);
    void Trust(const QList<QSslCertificate> &authorities);

    HttpResult Get(const QUrl &url, int transferTimeoutMs = 0);
    HttpResult Post(const QUrl &url, const QByteArray &body,
                    const QByteArray &contentType = "application/octet-stream");
    HttpResult Put(const QUrl &url, const QByteArray &body);
    HttpResult Delete(const QUrl &url);

private:
    HttpResult Send(QNetworkRequest request, const QByteArray &method, const QByteArray &body);

    QNetworkAccessManager nam_;
    QList<QSslCertificate> authorities_;
};
