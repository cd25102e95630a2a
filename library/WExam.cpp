/*
 * Builds an exam row, handing its minutes to WContent as seconds, converted to qint64 first: 90
 * becomes 5400.
 */
#include "WExam.h"

WExam::WExam(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
             bool passed, QWidget *parent)
    : WContent(Kind::Exam, entry, number, qint64(entry.exam.time) * 60, segment, prerequisite, course, parent)
    , m_passed(passed)
    , m_settings(entry.exam)
    , m_questions(entry.questions)
{
}
