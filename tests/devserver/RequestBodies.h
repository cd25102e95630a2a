#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>

// The player's binary POST bodies, encoded here independently of the server.
namespace bodies {

QByteArray Hex(const char *hex);
QByteArray CourseRequest(const QByteArray &lid, const QByteArray &cid, qint64 sync);
QByteArray ExamCheck(const QByteArray &lid, const QByteArray &exam);
QByteArray PlaybackLog(const QByteArray &lid, const QByteArray &cid, const QByteArray &media,
                       const QVector<QPair<qint16, qint16>> &spans);
// Answers are (question, option); the count byte is passed as given.
QByteArray ExamResult(const QByteArray &lid, const QByteArray &cid, const QByteArray &exam, quint8 correct,
                      const QVector<QPair<QByteArray, quint8>> &answers);

} // namespace bodies
