#pragma once

#include <QByteArray>

// The binary bodies the program posts to the course service: a kind byte, the
// format version, then the fields back to back without separators.

inline constexpr quint8 kCourseRequestKind = 11;
inline constexpr quint8 kExamCheckKind = 50;
inline constexpr quint8 kRecordFormatVersion = 1;

// Course request: lid, cid, then the stored sync stamp as a signed 64-bit
// big-endian integer.
QByteArray CourseRequestBody(const QByteArray &lid, const QByteArray &cid, qint64 sync);
// Exam check: lid, then the exam flow's payload.
QByteArray ExamCheckBody(const QByteArray &lid, const QByteArray &payload);
// Upload record of kind number k (-1 playback log, -2 exam result; the kind
// byte is 109 - k): lid, cid, payload.
QByteArray UploadRecordBody(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);
