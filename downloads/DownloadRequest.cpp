/*
 * Builds a download address from a template and appends the query.
 */
#include "DownloadRequest.h"

#include "MediaFile.h"

namespace downloads {

QUrl RangeAddress(const QString &addressTemplate, int host, int retry, int version, qint64 bytes)
{
    // An odd retry puts "s" into the first placeholder and an even one nothing, so successive
    // retries alternate.
    const QString address = addressTemplate.arg(retry % 2 ? QStringLiteral("s") : QString(), QString::number(host));
    const QString query = QStringLiteral("?r=%1&f=%2&v=%3&bytes=%4")
                              .arg(retry)
                              .arg(version)
                              .arg(media::kBuildNumber)
                              .arg(bytes);
    return QUrl(address + query);
}

} // namespace downloads
