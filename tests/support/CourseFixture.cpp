/*
 * Writes a small content server tree to disk for tests: one group with one course, its lists,
 * exams, pictures and media files. The constructor lays out everything under the given root, and
 * Write and Read then let a test change or inspect single files by their path below it. Media and
 * overlay bytes are computed from their position, so a test can rebuild the expected content
 * instead of keeping a copy.
 */
#include "CourseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A value that is not an array is taken as an object, and one that is neither comes out as an
// empty object.
QByteArray Json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// The sizes go in as a pair, full then low. The items given a low size of 0 have no "L" file
// written for them.
QJsonObject Media(const char *type, const char *id, int size, int lowSize, const QJsonArray &cdn)
{
    return {{"type", type}, {"_id", id}, {"name", id}, {"size", QJsonArray{size, lowSize}}, {"cdn", cdn}};
}

// The ids are taken from the start of kQuestions, so two exams share their first questions, and
// questions must not exceed the length of that array.
QJsonObject Exam(const char *id, int questions)
{
    QJsonArray items;
    for (int i = 0; i < questions; ++i)
        items.append(QJsonObject{{"_id", CourseFixture::kQuestions[i]}, {"desc", "?"},
                                 {"opts", QJsonArray{"yes", "no"}}});
    return {{"type", "exm"}, {"_id", id}, {"name", "Exam"},
            {"exam", QJsonObject{{"mark", 67}, {"online", 1}, {"wait", 2}}}, {"items", items}};
}

} // namespace

CourseFixture::CourseFixture(const QString &root)
    : root_(root)
{
    Write("player.txt", "30-33\n");
    Write("img/course.png", "picture bytes");
    Write("img/sub/inner.png", "not a plain name");
    Write(GroupDir() + "/info.json", Json(QJsonObject{{"path", kSegment}, {"dom", QStringLiteral(".%1/").arg(kDomain)},
                                                      {"name", "Group"}}));
    Write(GroupDir() + "/overlay.bin", OverlayBlock());
    Write(GroupDir() + "/user.json", Json(QJsonObject{{"confs", 0}, {"exams", QJsonArray{"5f00000000000000000000e0"}}}));
    Write(GroupDir() + "/waits.json", Json(QJsonObject{{kExam, kExamWaitSeconds}}));
    Write(CourseDir() + "/info.json", Json(QJsonObject{{"name", "Course one"}, {"img", "course.png"}}));
    Write(CourseDir() + "/sync", QByteArray::number(kSyncStamp) + '\n');
    // The listed sizes are 184 less than the files written below: kFar is listed with 100 and its
    // file has 284 bytes. A change to one side has to be made to the other.
    const QJsonArray data{QJsonObject{{"type", "seg"}, {"name", "Part one"}},
                          Media("vid", kVideo, kVideoSize - 184, kVideoLowSize - 184, {0x5, 0x2}),
                          Media("aud", kAudio, kAudioSize - 184, 0, {0, 0}),
                          Media("vid", kFar, 100, 0, {0x200, 0}),
                          Exam(kExam, 3),
                          Exam(kOpenExam, 1)};
    Write(CourseDir() + "/data.json", Json(data));
    Write(CourseDir() + "/media/" + kVideo + ".quill", MediaBytes(3, kVideoSize));
    Write(CourseDir() + "/media/" + kVideo + "L.quill", MediaBytes(3, kVideoLowSize));
    Write(CourseDir() + "/media/" + kAudio + ".quill", MediaBytes(3, kAudioSize));
    Write(CourseDir() + "/media/" + kFar + ".quill", MediaBytes(3, 284));
    // Server 2 still holds the video in an older version.
    Write(CourseDir() + "/media/s2/" + kVideo + ".quill", MediaBytes(1, kVideoSize));
}

QString CourseFixture::GroupDir() const
{
    return QStringLiteral("groups/") + kLid;
}

QString CourseFixture::CourseDir() const
{
    return GroupDir() + QStringLiteral("/courses/") + kCid;
}

// Missing folders are made first, and an existing file is replaced as a whole. If the file cannot
// be opened nothing is written and nothing is reported.
void CourseFixture::Write(const QString &path, const QByteArray &bytes) const
{
    const QString full = root_ + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A missing file and an empty one both give an empty array.
QByteArray CourseFixture::Read(const QString &path) const
{
    QFile file(root_ + QLatin1Char('/') + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first byte holds the version, so size must be at least 1 and two versions of one length
// differ only there. The rest repeats every 251 bytes, which keeps it out of step with blocks of
// 256: byte 256 is 5, not 0.
QByteArray CourseFixture::MediaBytes(quint8 version, int size)
{
    QByteArray bytes(size, '\0');
    bytes[0] = char(version);
    for (int i = 1; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

QUrl CourseFixture::ContentUrl(int host, const QString &file, qint64 bytes, int version, const QString &scheme)
{
    // Each arg call fills the lowest numbered places still open, so the order of the calls has to
    // follow the pattern. Host 2 gives a name starting with dl2.
    return QUrl(QStringLiteral("%1://dl%2.%3/%4/%5/%6/%7?bytes=%8&r=0&f=%9&v=32")
                    .arg(scheme).arg(host).arg(kDomain, kLid, kSegment, kCid, file)
                    .arg(bytes).arg(version));
}

QByteArray CourseFixture::OverlayBlock()
{
    QByteArray block(600, '\0');
    // The cast keeps the low eight bits, so position 37 gives 259 and is stored as 3.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    return block;
}
