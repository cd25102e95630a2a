/*
 * Moves records to the course service by way of the uploads table, so that a failed send leaves
 * its record in place for a later try. Add writes the row and hands the bytes to Send, whose
 * finished handler deletes the row after an accepted delivery and then signals the result.
 * SendWaiting reads the table back and sends what has no send under way. Two hashes keyed by row
 * id cover this run: when a row was stored, and how many of its sends have not ended.
 */
#include "UploadQueue.h"

#include "ServiceLog.h"
#include "ServiceNetwork.h"
#include "ServiceRecords.h"

#include <QDateTime>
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

// Members are initialised in declaration order, so m_clock is set before m_startedAt reads it.
UploadQueue::UploadQueue(QNetworkAccessManager &network, Clock clock, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
    , m_startedAt(m_clock())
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
    if (insert.exec()) {
        id = insert.lastInsertId().toLongLong();
        // Only rows stored in this run get an entry; ReadWaiting takes a missing one as a sign of
        // an earlier run.
        m_storedAt.insert(id, m_clock());
        emit Changed();
    } else {
        qCWarning(lcService) << "record not queued, sending it anyway:" << insert.lastError().text();
    }
    if (!queueOnly)
        Send(id, record);
    return id;
}

void UploadQueue::Send(qint64 id, const QByteArray &record)
{
    QNetworkReply *reply = PostToService(m_network, record);
    AbortWhenLarger(reply, kMaxReplyBytes);
    // This is a count and not a flag because Send can be called again for an id already on its
    // way, and records whose insert failed share id 0.
    ++m_onTheWay[id];
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
        if (--m_onTheWay[id] == 0)
            m_onTheWay.remove(id);
        // A reply that grew past the limit just before finishing escapes the abort.
        const bool delivered = Delivered(reply) && reply->bytesAvailable() <= kMaxReplyBytes;
        if (delivered) {
            QSqlQuery remove;
            remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
            remove.addBindValue(id);
            if (remove.exec())
                m_storedAt.remove(id);
            else
                qCWarning(lcService) << "delivered record" << id << "stays queued:" << remove.lastError().text();
        } else {
            qCInfo(lcService) << "record" << id << "kept for the next start:" << ReplyStatus(reply)
                              << reply->errorString();
        }
        emit Finished(id, delivered);
        emit Changed();
    });
}

int UploadQueue::ResendAll()
{
    return SendWaiting().size();
}

QVector<qint64> UploadQueue::SendWaiting()
{
    QSqlQuery select;
    if (!select.exec(QStringLiteral("SELECT * FROM uploads"))) {
        qCWarning(lcService) << "queued records cannot be read:" << select.lastError().text();
        return {};
    }
    const int idColumn = select.record().indexOf(QStringLiteral("id"));
    const int bodyColumn = select.record().indexOf(QStringLiteral("body"));
    QVector<QPair<qint64, QByteArray>> rows;
    while (select.next())
        rows.append({select.value(idColumn).toLongLong(), select.value(bodyColumn).toByteArray()});
    QVector<qint64> ids;
    for (const auto &row : rows) {
        if (!m_onTheWay.contains(row.first))
            Send(row.first, row.second);
        ids << row.first;
    }
    return ids;
}

bool UploadQueue::ReadWaiting(Waiting &waiting) const
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT COUNT(*), MIN(id) FROM uploads")) || !query.next())
        return false;
    // With row 3 left from before and row 7 added now, count is 2 and oldest is 3; m_storedAt
    // lacks 3, so the wait is taken to start at m_startedAt. In an empty table MIN(id) is null and
    // reads as 0.
    waiting.count = query.value(0).toInt();
    // Row ids only grow, so the smallest is the oldest record.
    const qint64 oldest = query.value(1).toLongLong();
    waiting.oldestFromEarlierRun = waiting.count > 0 && !m_storedAt.contains(oldest);
    waiting.oldestSince = waiting.count == 0 ? 0 : m_storedAt.value(oldest, m_startedAt);
    return true;
}
