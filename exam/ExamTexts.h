#pragma once

#include <QString>

// The fixed texts of the exam page. They are Persian in every interface
// language and are not translated.

struct ExamConditions
{
    bool passed = false;
    bool prerequisite = false;
    int mark = 0;  // percent
    int time = 0;  // minutes
    int wait = 0;  // minutes
};

// The line of conditions under the exam's title, or an empty text when no
// condition applies. Each part opens with a pictogram of the interface font.
QString ConditionsLine(const ExamConditions &conditions);

// The retake wait as the conditions line names it: minutes up to an hour,
// hours up to a day, else days, rounded to whole units.
QString WaitSpan(int minutes);

// The remaining retake wait, as "1d/1:2:5": a unit is shown only while more
// than one whole of it remains, numbers without leading zeros.
QString RetakeRemaining(qint64 seconds);
QString RetakeLabel(qint64 seconds);

// The exam's countdown as "hh:mm:ss"; hours go on past 23.
QString TimerLabel(qint64 seconds);

QString ConnectionErrorLabel();
QString TimeOverLabel();

QString ResultLabel(int correct, int questions, bool passed);
