#pragma once

#include <QByteArray>

// The moment an exam's retake wait began, in seconds since 1970-01-01 UTC,
// kept in the database so that the wait outlives a restart. Database
// failures are not reported: a reference that cannot be read is 0 (no wait).
// Interface thread only.
qint64 ReadRetakeReference(const QByteArray &examId);
void StoreRetakeReference(const QByteArray &examId, qint64 seconds);
