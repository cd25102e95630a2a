#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>

// The folder of courses the devserver serves (layout in docs/devserver.md).
// Everything is read from disk on every request, so a test may change a file
// while the server runs.
namespace devserver {

// A JSON document read from the folder; `error` says why a present file did
// not parse (an absent file gives the default value and no error).
template <class T>
struct Document
{
    T value;
    QString error;
};

class CourseFolder
{
public:
    explicit CourseFolder(const QString &root);

    QString Root() const { return root_; }
    bool HasGroup(const QByteArray &lid) const;
    bool HasCourse(const QByteArray &lid, const QByteArray &cid) const;

    Document<QJsonObject> CourseInfo(const QByteArray &lid, const QByteArray &cid) const;
    Document<QJsonArray> CourseData(const QByteArray &lid, const QByteArray &cid) const;
    // The stamp in the course's "sync" file; 1 when it is absent or unreadable.
    qint64 SyncStamp(const QByteArray &lid, const QByteArray &cid) const;

    Document<QJsonObject> UserDocument(const QByteArray &lid) const;
    // "info.json" of the group, with "ovl" set to the base64 of "overlay.bin"
    // when that file exists.
    Document<QJsonObject> GroupInfo(const QByteArray &lid) const;
    // Seconds from the group's "waits.json" for this exam; 0 when not listed.
    // The "x-wait" header of an exam check: none when waits.json says null.
    std::optional<QByteArray> ExamWait(const QByteArray &lid, const QByteArray &exam) const;
    // Appends the exam to the user document's "exams" unless it is there.
    QString AddPassedExam(const QByteArray &lid, const QByteArray &exam);

    // Path of picture `name` under "img"; empty unless `name` is a plain file
    // name of an existing file.
    QString PicturePath(const QString &name) const;
    // Trimmed text of "player.txt", or nothing when the file is absent.
    std::optional<QByteArray> UpdateAnswer() const;
    // Content server `server`'s copy of a media file: "media/s<server>/<file>"
    // when present, else "media/<file>"; empty when neither exists.
    QString MediaCopy(const QByteArray &lid, const QByteArray &cid, int server, const QString &file) const;

private:
    QString GroupDir(const QByteArray &lid) const;
    QString CourseDir(const QByteArray &lid, const QByteArray &cid) const;

    QString root_;
    std::mutex userLock_;  // read-modify-write of user documents
};

// A JSON integer the way the player reads document keys: whole numbers that
// fit 32 bits; anything else (fractions, booleans, text) reads as 0.
int ReadInt(const QJsonValue &value);

// The entry of a course data document with this "_id" and type, or an empty
// object.
QJsonObject FindEntry(const QJsonArray &data, const QByteArray &id, const QStringList &types);

} // namespace devserver
