#pragma once

#include <QByteArray>
#include <QString>

class ProgramRun;
class ServedCourse;

// The course of the kill tests on the devserver: the fixture's group and
// course whose only item is the exam of ExamAttempts, on-line, with no retake
// wait and a mark no attempt reaches, so that every attempt is reported.
// Writes it into the server's folder and starts the server.
bool ServeExamCourse(ServedCourse &served);
// Sets up a run of the learner (QL_LEARNER) to open the exam at start and
// take it again and again.
void TakeExams(ProgramRun &learner);
// An exam result record as the devserver's upload log line gives it, as the
// payload the program sent; empty for any other line.
QByteArray LoggedExamPayload(const QByteArray &line);
