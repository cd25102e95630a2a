#pragma once

#include <QString>
#include <QUrl>

// The range request of an offline download and the bounds on answers that
// bring no data.
namespace downloads {

// Consecutive answers without a byte after which a job gives up with
// kNoData: empty answers are paced by the retry wait, host hops are not, so
// hops get the larger bound (a server pair that keep naming each other).
inline constexpr int kMaxEmptyAnswers = 8;
inline constexpr int kMaxFruitlessAnswers = 20;
// Attempts of one job whose writes to the file failed (a full volume)
// after which it gives up with kFileWrite.
inline constexpr int kMaxWriteFailures = 3;

// The template "http%1://dl%2…" filled in: the secure scheme on odd retry
// counts, then the query asking for the file from `bytes` on.
QUrl RangeAddress(const QString &addressTemplate, int host, int retry, int version, qint64 bytes);

} // namespace downloads
