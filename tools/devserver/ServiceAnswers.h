#pragma once

#include "Answer.h"

#include <QByteArray>
#include <QString>

// The course service side of the devserver: the binary POSTs to "/" (course
// request, exam check, upload records), pictures and the update check.
namespace devserver {

class CourseFolder;
class UploadLog;

struct ServiceRequest
{
    QByteArray method;
    QString path;
    QByteArray contentType;
    QByteArray body;
};

Answer AnswerService(CourseFolder &folder, UploadLog &uploads, const ServiceRequest &request);

// Whether an exam attempt passes: the share of correct answers, rounded to
// whole percent with halves going up, reaches the exam's minimum.
bool ExamPasses(int correct, int questions, int minimumPercent);

} // namespace devserver
