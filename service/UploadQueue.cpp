#include "UploadQueue.h"

#include "ServiceLog.h"
#include "ServiceNetwork.h"
#include "ServiceRecords.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>

namespace {
// The service accepts a record with an empty body; anything large is not its answer.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
}

UploadQueue::UploadQueue(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

qint64 UploadQueue::Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload,
                        bool queueOnly)
{
    const QByteArray record = UploadRecordBody(kind, lid, cid, payload);
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
    insert.addBindValue(record);
    qint64 id = 0;
    if (insert.exec())
        id = insert.lastInsertId().toLongLong();
    else
        qCWarning(lcService) << "record not queued, sending it anyway:" << insert.lastError().text();
    if (!queueOnly)
        Send(id, record);
    return id;
}

void UploadQueue::Send(qint64 id, const QByteArray &record)
{
    QNetworkReply *reply = PostToService(m_network, record);
    AbortWhenLarger(reply, kMaxReplyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
        // A reply that grew past the limit just before finishing escapes the abort.
        const bool delivered = Delivered(reply) && reply->bytesAvailable() <= kMaxReplyBytes;
        if (delivered) {
            QSqlQuery remove;
            remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
            remove.addBindValue(id);
            if (!remove.exec())
                qCWarning(lcService) << "delivered record" << id << "stays queued:" << remove.lastError().text();
        } else {
            qCInfo(lcService) << "record" << id << "kept for the next start:" << ReplyStatus(reply)
                              << reply->errorString();
        }
        emit Finished(id, delivered);
    });
}

int UploadQueue::ResendAll()
{
    QSqlQuery select;
    if (!select.exec(QStringLiteral("SELECT * FROM uploads"))) {
        qCWarning(lcService) << "queued records cannot be read:" << select.lastError().text();
        return 0;
    }
    const int idColumn = select.record().indexOf(QStringLiteral("id"));
    const int bodyColumn = select.record().indexOf(QStringLiteral("body"));
    QVector<QPair<qint64, QByteArray>> rows;
    while (select.next())
        rows.append({select.value(idColumn).toLongLong(), select.value(bodyColumn).toByteArray()});
    for (const auto &row : rows)
        Send(row.first, row.second);
    return rows.size();
}
