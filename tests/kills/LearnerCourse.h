#pragma once

#include <QByteArray>
#include <QString>

class ProgramRun;
class ServedCourse;

// The course of the learner on the devserver: the fixture's group and course
// holding short audio lessons, complete on disk, and the exam of
// ExamAttempts, on-line, with no retake wait and a mark no attempt reaches,
// so that every attempt is reported. The profile plays at twice the speed.

inline constexpr int kLessons = 24;
QByteArray LessonId(int lesson);

// Writes the course into the server's folder and the lessons into the
// course's own, and starts the server.
bool ServeLearnerCourse(ServedCourse &served);
// Sets up a run of the learner (QL_LEARNER) to take the exam again and
// again, after playing `lesson` for a few seconds when it is not negative.
void TakeExams(ProgramRun &learner, int lesson = -1);
// A record of the devserver's upload log line as its kind byte followed by
// the payload the program sent; empty for a line of no record.
QByteArray LoggedRecord(const QByteArray &line);
// The same of a record body as the program queues it.
QByteArray QueuedRecord(const QByteArray &body);
