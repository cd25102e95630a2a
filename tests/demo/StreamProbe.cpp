/*
 * Hands the stream to ffprobe through a temporary file and copies its JSON answer into the result,
 * with ok set as the last step, so that an early return leaves it false.
 */
#include "StreamProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

StreamProbe ProbeMediaStream(const QByteArray &stream)
{
    StreamProbe probe;
    QTemporaryFile file;
    // Without the flush, ffprobe, a separate process, could find buffered bytes still absent from
    // the file.
    if (!file.open() || file.write(stream) != stream.size() || !file.flush())
        return probe;
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", "stream=codec_type,width,height:format=duration", "-of", "json",
                   file.fileName()});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return probe;
    const QJsonObject info = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    for (const QJsonValue &s : info["streams"].toArray()) {
        if (s["codec_type"].toString() == QLatin1String("video")) {
            probe.video = true;
            probe.width = s["width"].toInt();
            probe.height = s["height"].toInt();
        }
        probe.audio = probe.audio || s["codec_type"].toString() == QLatin1String("audio");
    }
    // ffprobe writes the duration as a string in seconds: "12.345" becomes 12345.
    probe.durationMs = qRound(info["format"]["duration"].toString().toDouble() * 1000);
    probe.ok = true;
    return probe;
}
