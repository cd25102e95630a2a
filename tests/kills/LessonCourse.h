#pragma once

#include <QString>

class ProgramRun;
class ServedCourse;

// A course of one audio lesson of kLessonCourseSeconds, complete on disk,
// followed by a short text to leave the lesson for; the profile resumes where
// a lesson stopped and plays at the rate step given (5: normal speed, 35:
// four times the speed).

inline constexpr char kCourseLesson[] = "5f00000000000000000000e1";
inline constexpr char kCourseText[] = "5f00000000000000000000e2";
inline constexpr int kLessonCourseSeconds = 90;

bool ServeLessonCourse(ServedCourse &served, int rateStep = 35);
// Sets up a run of the learner that opens the lesson and reports its seconds
// ("at N watched <hex>"), saving every saveEveryMs.
void ListenToLesson(ProgramRun &learner, int saveEveryMs);

struct LessonReport
{
    int second = -1;  // -1: the program ended or said nothing for a minute
    QByteArray watched;
};

// The learner's next report line, waiting for it; pending keeps the lines
// read but not yet looked at.
LessonReport NextLessonReport(ProgramRun &learner, QStringList &pending);
