#pragma once

#include "WContent.h"

#include "CourseDocuments.h"

// An exam item. The exam view reads its settings and questions and sets the
// passed flag; whether an attempt runs is the exam view's to say.
class WExam : public WContent
{
    Q_OBJECT

public:
    WExam(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
          bool passed, QWidget *parent = nullptr);

    bool Passed() const { return m_passed; }
    void SetPassed(bool passed) { m_passed = passed; }

    // Later items stay closed until this exam is passed.
    bool IsPrerequisite() const { return m_settings.preq != 0; }
    bool Online() const { return m_settings.online != 0; }
    int Mark() const { return m_settings.mark; }
    int Minutes() const { return m_settings.time; }
    int WaitMinutes() const { return m_settings.wait; }
    const QVector<Question> &Questions() const { return m_questions; }
    int QuestionCount() const { return m_questions.size(); }

private:
    bool m_passed;
    ExamSettings m_settings;
    QVector<Question> m_questions;
};
