/*
 * Adds up whole-second durations and watched seconds over the media entries that pass the filter,
 * giving the two totals a course's percentage is taken from.
 */
#include "CourseProgress.h"

#include "CourseDocuments.h"
#include "WatchedUnits.h"

CourseProgress MeasureCourseProgress(const QJsonArray &data, const QHash<QByteArray, QByteArray> &watched)
{
    CourseProgress progress;
    for (const QJsonValue &value : data) {
        const ContentEntry entry = ReadEntry(value.toObject());
        // The content tree shows neither drafts nor items without a server.
        if (!entry.IsMedia() || entry.cdnCount == 0 || entry.stat == 0)
            continue;
        // Each item loses its own partial second, so a time of 90900 counts as 90.
        const int seconds = entry.time / 1000;
        progress.totalSeconds += seconds;
        progress.watchedSeconds += WatchedUnits::WatchedSeconds(watched.value(entry.id), seconds);
    }
    return progress;
}
