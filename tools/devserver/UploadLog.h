#pragma once

#include <QJsonObject>
#include <QString>

#include <mutex>

// The file where the devserver appends every upload record it receives, one
// JSON object per line, accepted or rejected.
namespace devserver {

class UploadLog
{
public:
    explicit UploadLog(const QString &path);

    QString Path() const { return path_; }
    // Adds "at" (milliseconds since the epoch) and appends the line; false
    // when the file cannot be written.
    bool Append(QJsonObject line);

private:
    const QString path_;
    std::mutex lock_;
};

} // namespace devserver
