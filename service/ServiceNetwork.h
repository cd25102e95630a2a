#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// A transfer that makes no progress for this long fails.
inline constexpr int kTransferTimeoutMs = 60000;

// The settings every request to the course service runs with: the transfer
// time-out, replies deleted once their finished handlers have run, and
// certificate errors failing the request (they are never ignored).
void ConfigureServiceNetwork(QNetworkAccessManager &network, int transferTimeoutMs = kTransferTimeoutMs);

// Addresses on the course service: the service address with its path
// replaced; the query stays.
QUrl PictureAddress(const QString &name);
QUrl UpdateCheckAddress();

// A binary POST to the service address.
QNetworkReply *PostToService(QNetworkAccessManager &network, const QByteArray &body);

// Aborts the reply once its body exceeds maxBytes, so that an endless or
// absurd answer ends as a network failure instead of filling memory.
void AbortWhenLarger(QNetworkReply *reply, qint64 maxBytes);

// The reply's HTTP status; 0 when no HTTP answer arrived.
int ReplyStatus(const QNetworkReply *reply);
// Finished without a network error and with a success status.
bool Delivered(const QNetworkReply *reply);

// The body of a finished reply arrived whole: as long as its Content-Length
// says (when it says). Qt can report a body cut short by the server as a
// success after sending the request again.
bool ReceivedWhole(const QNetworkReply *reply, qint64 received);
