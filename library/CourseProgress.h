#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>

// How much of a course's media was watched: the watched seconds of every
// media item the course lists (published, with a server) over their
// duration. Plain function, any thread.
struct CourseProgress
{
    qint64 watchedSeconds = 0;
    qint64 totalSeconds = 0;

    double Fraction() const { return totalSeconds > 0 ? double(watchedSeconds) / totalSeconds : 0.0; }
    int Percent() const { return int(Fraction() * 100); }
};

// data: the course data document; watched: the units of items by id.
CourseProgress MeasureCourseProgress(const QJsonArray &data, const QHash<QByteArray, QByteArray> &watched);
