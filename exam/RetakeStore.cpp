/*
 * Reads and writes an exam's retake reference in the metas table, under the exam's id and key 0.
 * It uses Qt's default database connection, which has to be open beforehand.
 */
#include "RetakeStore.h"

#include <QSqlQuery>
#include <QVariant>

qint64 ReadRetakeReference(const QByteArray &examId)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0")))
        return 0;
    query.addBindValue(examId);
    // An exam without a row gives 0 just as a failed query does.
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void StoreRetakeReference(const QByteArray &examId, qint64 seconds)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)")))
        return;
    query.addBindValue(examId);
    query.addBindValue(seconds);
    query.exec();
}
