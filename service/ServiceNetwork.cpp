/*
 * Builds the requests to the course service and judges their replies. The manager has to be
 * configured first, because the time-out and the deletion of replies are set there and not per
 * request. Callers post or get, attach a size limit, and in their finished handler combine the
 * status and length checks before they use a body.
 */
#include "ServiceNetwork.h"

#include "Deployment.h"
#include "ServiceLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcService, "quillmoret.service", QtWarningMsg)

namespace {
constexpr int kFirstFailureStatus = 300;
}

void ConfigureServiceNetwork(QNetworkAccessManager &network, int transferTimeoutMs)
{
    network.setTransferTimeout(transferTimeoutMs);
    // Handlers therefore never delete a reply themselves, and must not keep a plain pointer to it
    // beyond the finished signal.
    network.setAutoDeleteReplies(true);
    // The handler only logs; since it does not call ignoreSslErrors(), the request fails.
    QObject::connect(&network, &QNetworkAccessManager::sslErrors,
                     [](QNetworkReply *reply, const QList<QSslError> &errors) {
                         qCInfo(lcService) << "refusing" << reply->url().host() << "for" << errors.size()
                                           << "certificate errors";
                     });
}

QUrl PictureAddress(const QString &name)
{
    QUrl url = Deployment::Get().ServiceAddress();
    // Decoded mode takes a percent sign in the name literally, so "a%20b.png" asks for a file of
    // exactly that name.
    url.setPath(QStringLiteral("/img/") + name, QUrl::DecodedMode);
    return url;
}

QUrl UpdateCheckAddress()
{
    QUrl url = Deployment::Get().ServiceAddress();
    url.setPath(QStringLiteral("/player/"));
    return url;
}

QNetworkReply *PostToService(QNetworkAccessManager &network, const QByteArray &body)
{
    QNetworkRequest request(Deployment::Get().ServiceAddress());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    return network.post(request, body);
}

void AbortWhenLarger(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes) {
            qCInfo(lcService) << "reply from" << reply->url().path() << "larger than" << maxBytes << "bytes";
            // The abort ends the reply with OperationCanceledError and emits finished, so the
            // caller's usual handler still runs.
            reply->abort();
        }
    });
}

int ReplyStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool Delivered(const QNetworkReply *reply)
{
    const int status = ReplyStatus(reply);
    // Status 0 is excluded, so a reply without an HTTP answer does not count; 200 passes and 300
    // does not.
    return reply->error() == QNetworkReply::NoError && status > 0 && status < kFirstFailureStatus;
}

bool ReceivedWhole(const QNetworkReply *reply, qint64 received)
{
    // Auto-decompressed replies carry no Content-Length; nothing to compare then.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toLongLong() == received;
}
