/*
 * Maps group and course ids to paths below one root and reads the JSON, text and binary files
 * there afresh on each call. The JSON readers share ReadJson and mostly return a value with an
 * error text, so a caller has to look at the error before taking an empty value for an absent
 * file. AddPassedExam is the one method that writes: it reads, changes and replaces a user
 * document under a lock.
 */
#include "CourseFolder.h"

#include "Identifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace devserver {

namespace {

constexpr qint64 kDefaultSyncStamp = 1;

// Reads a JSON file; an absent file yields `fallback`.
QJsonDocument ReadJson(const QString &path, const QJsonDocument &fallback, QString &error)
{
    QFile file(path);
    // Tested apart from opening, so that an absent file is no error while a present one that
    // cannot be opened is.
    if (!file.exists())
        return fallback;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString());
        return fallback;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), parse.errorString());
        return fallback;
    }
    return doc;
}

Document<QJsonObject> ReadObject(const QString &path)
{
    Document<QJsonObject> doc;
    const QJsonDocument json = ReadJson(path, QJsonDocument(QJsonObject()), doc.error);
    // The first error is kept. For a file that holds an array, json.object() below gives an empty
    // object, so the value stays usable beside the error.
    if (doc.error.isEmpty() && !json.isObject())
        doc.error = QStringLiteral("%1: not an object").arg(QFileInfo(path).fileName());
    doc.value = json.object();
    return doc;
}

} // namespace

int ReadInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. 2.0 gives 2, while 2.5 and 3000000000 give 0.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return 0;
    return int(d);
}

// Ids are compared as bytes after EntryIdFromText, not as the text in the document. The first
// entry that fits wins, and elements that are not objects are looked at as empty ones.
QJsonObject FindEntry(const QJsonArray &data, const QByteArray &id, const QStringList &types)
{
    for (const QJsonValue &v : data) {
        const QJsonObject entry = v.toObject();
        if (types.contains(entry.value(QLatin1String("type")).toString())
            && EntryIdFromText(entry.value(QLatin1String("_id")).toString()) == id)
            return entry;
    }
    return {};
}

// The root is made absolute once, so a later change of the working directory does not move the
// folder.
CourseFolder::CourseFolder(const QString &root)
    : root_(QDir(root).absolutePath())
{
}

QString CourseFolder::GroupDir(const QByteArray &lid) const
{
    return root_ + QStringLiteral("/groups/") + Hex(lid);
}

QString CourseFolder::CourseDir(const QByteArray &lid, const QByteArray &cid) const
{
    return GroupDir(lid) + QStringLiteral("/courses/") + Hex(cid);
}

bool CourseFolder::HasGroup(const QByteArray &lid) const
{
    return lid.size() == kLidSize && QFileInfo(GroupDir(lid)).isDir();
}

bool CourseFolder::HasCourse(const QByteArray &lid, const QByteArray &cid) const
{
    return HasGroup(lid) && cid.size() == kCidSize && QFileInfo(CourseDir(lid, cid)).isDir();
}

Document<QJsonObject> CourseFolder::CourseInfo(const QByteArray &lid, const QByteArray &cid) const
{
    return ReadObject(CourseDir(lid, cid) + QStringLiteral("/info.json"));
}

Document<QJsonArray> CourseFolder::CourseData(const QByteArray &lid, const QByteArray &cid) const
{
    const QString path = CourseDir(lid, cid) + QStringLiteral("/data.json");
    Document<QJsonArray> doc;
    const QJsonDocument json = ReadJson(path, QJsonDocument(QJsonArray()), doc.error);
    if (doc.error.isEmpty() && !json.isArray())
        doc.error = QStringLiteral("data.json: not an array");
    doc.value = json.array();
    return doc;
}

qint64 CourseFolder::SyncStamp(const QByteArray &lid, const QByteArray &cid) const
{
    QFile file(CourseDir(lid, cid) + QStringLiteral("/sync"));
    if (!file.open(QIODevice::ReadOnly))
        return kDefaultSyncStamp;
    bool ok = false;
    const qint64 stamp = file.readAll().trimmed().toLongLong(&ok);
    // Text that is not a number, an empty file included, counts the same as no file.
    return ok ? stamp : kDefaultSyncStamp;
}

Document<QJsonObject> CourseFolder::UserDocument(const QByteArray &lid) const
{
    return ReadObject(GroupDir(lid) + QStringLiteral("/user.json"));
}

Document<QJsonObject> CourseFolder::GroupInfo(const QByteArray &lid) const
{
    Document<QJsonObject> doc = ReadObject(GroupDir(lid) + QStringLiteral("/info.json"));
    QFile overlay(GroupDir(lid) + QStringLiteral("/overlay.bin"));
    // The overlay replaces any "ovl" that info.json holds itself, and it is added even when
    // info.json is absent or failed to parse; the error is still returned.
    if (overlay.open(QIODevice::ReadOnly))
        doc.value.insert(QStringLiteral("ovl"), QString::fromLatin1(overlay.readAll().toBase64()));
    return doc;
}

std::optional<QByteArray> CourseFolder::ExamWait(const QByteArray &lid, const QByteArray &exam) const
{
    const Document<QJsonObject> waits = ReadObject(GroupDir(lid) + QStringLiteral("/waits.json"));
    // An exam that is not listed gives an undefined value, which is not null, and so falls through
    // to ReadInt. 30 gives "30", "soon" gives "soon", null gives no header and an unlisted exam
    // gives "0". A waits.json that does not parse acts like an empty one.
    const QJsonValue wait = waits.value.value(Hex(exam));
    // A text goes out as written and null leaves the header out, so that a
    // client can be shown a broken or missing answer.
    if (wait.isNull())
        return std::nullopt;
    if (wait.isString())
        return wait.toString().toUtf8();
    return QByteArray::number(ReadInt(wait));
}

// Returns an error text, or an empty one on success, which includes an exam that was already
// listed.
QString CourseFolder::AddPassedExam(const QByteArray &lid, const QByteArray &exam)
{
    // Held from the read to the commit; otherwise two exams passed at once could both start from
    // the same list and the later write would lose the earlier exam.
    const std::lock_guard<std::mutex> lock(userLock_);
    Document<QJsonObject> user = UserDocument(lid);
    // Stopping here keeps a user.json that does not parse from being overwritten with a nearly
    // empty one.
    if (!user.error.isEmpty())
        return user.error;
    QJsonArray exams = user.value.value(QLatin1String("exams")).toArray();
    if (exams.contains(Hex(exam)))
        return {};
    exams.append(Hex(exam));
    user.value.insert(QStringLiteral("exams"), exams);
    // QSaveFile writes to a temporary file and puts it in place on commit, so UserDocument, which
    // takes no lock, sees either the old document or the new one.
    QSaveFile file(GroupDir(lid) + QStringLiteral("/user.json"));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(QJsonDocument(user.value).toJson());
    // A failed write above also makes commit fail, which is why the result of write is not
    // checked.
    return file.commit() ? QString() : file.errorString();
}

QString CourseFolder::PicturePath(const QString &name) const
{
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
    if (!plain)
        return {};
    const QString path = root_ + QStringLiteral("/img/") + name;
    return QFileInfo(path).isFile() ? path : QString();
}

std::optional<QByteArray> CourseFolder::UpdateAnswer() const
{
    QFile file(root_ + QStringLiteral("/player.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty value, which a caller can tell from the absent file's nullopt.
    return file.readAll().trimmed();
}

QString CourseFolder::MediaCopy(const QByteArray &lid, const QByteArray &cid, int server, const QString &file) const
{
    const QString media = CourseDir(lid, cid) + QStringLiteral("/media/");
    // For server 3 and file "a" this tries "media/s3/a" before "media/a", so a test can give one
    // server a different copy.
    const QString own = media + QStringLiteral("s%1/").arg(server) + file;
    if (QFileInfo(own).isFile())
        return own;
    return QFileInfo(media + file).isFile() ? media + file : QString();
}

} // namespace devserver
