#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// Reading of the course info, course data and user documents. Every reader
// follows one rule: an absent key, or a key of the
// wrong JSON type, reads as its type's default (empty text, 0, empty array or
// object). Plain functions, no widgets.

// 32-bit signed integer; a number that is not whole or does not fit, a
// boolean, a string or anything else reads as 0.
int ReadInt(const QJsonValue &value);
QString ReadText(const QJsonObject &object, QLatin1String key);
QJsonArray ReadArray(const QJsonObject &object, QLatin1String key);
QJsonObject ReadObject(const QJsonObject &object, QLatin1String key);

// A text that does not parse, or parses to the other container, is empty.
QJsonObject ParseObject(const QByteArray &json);
QJsonArray ParseArray(const QByteArray &json);

// "_id": the hexadecimal digits of its Latin-1 text as bytes, every other
// character skipped. IdHex writes bytes back as lower-case hexadecimal.
QByteArray ReadId(const QJsonValue &value);
QString IdHex(const QByteArray &id);

struct CourseInfo
{
    QString name;
    QString desc;
    QString img;
};
CourseInfo ReadCourseInfo(const QJsonObject &info);

enum class EntryType { Segment, Video, Audio, Text, TextOther, Exam, Unknown };

struct ChapterMark
{
    QString name;
    int time = 0;
};

struct ExamSettings
{
    int mark = 0;   // percent needed to pass; 0: every attempt passes
    int time = 0;   // minutes allowed; 0: no limit
    int wait = 0;   // minutes between a failed attempt and the next
    int preq = 0;   // non-zero: later entries stay closed until passed
    int online = 0; // non-zero: the service must allow each start
};

inline constexpr int kMaxAnswerOptions = 4;

struct Question
{
    QByteArray id;
    QString desc;
    QString img;       // empty when the question has no picture
    QStringList opts;  // at most kMaxAnswerOptions; the first one is right
};

struct ContentEntry
{
    EntryType type = EntryType::Unknown;
    QString typeName;   // "type" as written
    QByteArray id;      // empty for segments
    QString name;
    QString desc;
    int stat = 0;
    int time = 0;       // media: milliseconds; text: minutes
    std::array<int, 2> size{};  // full and low-quality file size
    std::array<int, 2> cdn{};   // server masks of the two files
    int cdnCount = 0;           // elements in "cdn"; 0 hides a media entry
    QString img;
    QVector<ChapterMark> marks;
    QString text;
    QStringList imgs;
    ExamSettings exam;
    QVector<Question> questions;

    bool IsMedia() const { return type == EntryType::Video || type == EntryType::Audio; }
};

ContentEntry ReadEntry(const QJsonObject &entry);

struct UserDocument
{
    int confs = 0;
    QStringList exams;  // identifiers of passed exams, as written
};
UserDocument ReadUserDocument(const QJsonObject &user);

// Bit 0 of "confs": entries with "stat" 0 are shown as well.
bool ShowsUnpublished(const UserDocument &user);
// An exam counts as passed when "exams" holds its "_id", compared as the
// decoded bytes (so the case of the hexadecimal digits does not matter).
bool ExamPassed(const UserDocument &user, const ContentEntry &exam);
// The user document with the exam appended to "exams" in lower-case hex;
// every other key stays as it was.
QJsonObject WithPassedExam(QJsonObject user, const QByteArray &examId);

// The data document as the course screen shows it: the flat array split at
// "seg" entries, entries left out by "stat" and empty "cdn" skipped, items
// numbered across the whole course (an entry of unknown type takes a number
// but gets no item), each item with the last prerequisite exam before it.
struct OutlineItem
{
    ContentEntry entry;
    int number = 0;
    int segment = -1;       // index into CourseOutline::segments; -1: top level
    int prerequisite = -1;  // index into CourseOutline::items; -1: none
    bool passed = false;    // exams only
};

struct CourseOutline
{
    QVector<ContentEntry> segments;
    QVector<OutlineItem> items;
};

CourseOutline BuildOutline(const QJsonArray &data, const UserDocument &user);
