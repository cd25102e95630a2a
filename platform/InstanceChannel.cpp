/*
 * Hashes the absolute path, so a relative spelling gives the same name, and keeps 16 hex digits.
 */
#include "InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>

QString InstanceChannelName(const QString &dataFolder)
{
    const QByteArray key = QCryptographicHash::hash(QDir(dataFolder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("quillmoret-") + QString::fromLatin1(key.toHex().left(16));
}
