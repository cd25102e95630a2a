/*
 * Appends JSON lines to a file that is reopened for each line, under a mutex so that concurrent
 * calls cannot mix their text.
 */
#include "UploadLog.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace devserver {

UploadLog::UploadLog(const QString &path)
    : path_(path)
{
}

bool UploadLog::Append(QJsonObject line)
{
    line.insert(QStringLiteral("at"), QDateTime::currentMSecsSinceEpoch());
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    const std::lock_guard<std::mutex> lock(lock_);
    QFile file(path_);
    return file.open(QIODevice::Append) && file.write(text) == text.size();
}

} // namespace devserver
