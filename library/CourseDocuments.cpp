/*
 * Turns the JSON of courses and users into plain structures and builds the course outline from
 * them. The small readers at the bottom of the chain replace missing or mistyped values with
 * defaults, so the functions above them need no error paths. ReadEntry assembles one entry from
 * them, and BuildOutline runs it over the data array, using the user document to decide what is
 * shown and which exams are passed.
 */
#include "CourseDocuments.h"

#include "JsonText.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

EntryType TypeOf(const QString &name)
{
    static const struct { const char *name; EntryType type; } kTypes[] = {
        {"seg", EntryType::Segment}, {"vid", EntryType::Video}, {"aud", EntryType::Audio},
        {"txt", EntryType::Text},    {"dls", EntryType::TextOther}, {"exm", EntryType::Exam},
    };
    for (const auto &t : kTypes)
        if (name == QLatin1String(t.name))
            return t.type;
    // Unknown names are kept as a type of their own, because BuildOutline still gives such entries
    // a number.
    return EntryType::Unknown;
}

std::array<int, 2> ReadPair(const QJsonArray &array)
{
    // An index past the end yields an undefined value, which ReadInt turns into 0, so [7] reads as
    // {7, 0}.
    return {ReadInt(array.at(0)), ReadInt(array.at(1))};
}

QVector<ChapterMark> ReadMarks(const QJsonArray &items)
{
    QVector<ChapterMark> marks;
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        marks.append({ReadText(item, QLatin1String("name")), ReadInt(item.value(QLatin1String("time")))});
    }
    return marks;
}

QVector<Question> ReadQuestions(const QJsonArray &items)
{
    QVector<Question> questions;
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        Question q;
        q.id = ReadId(item.value(QLatin1String("_id")));
        q.desc = ReadText(item, QLatin1String("desc"));
        q.img = ReadText(item, QLatin1String("img"));
        const QJsonArray opts = ReadArray(item, QLatin1String("opts"));
        // Options beyond the fourth are dropped. The order must stay as written, since index 0
        // marks the right answer.
        for (int i = 0; i < opts.size() && i < kMaxAnswerOptions; ++i)
            q.opts.append(opts.at(i).toString());
        questions.append(q);
    }
    return questions;
}

ExamSettings ReadExamSettings(const QJsonObject &exam)
{
    auto number = [&](const char *key) { return ReadInt(exam.value(QLatin1String(key))); };
    return {number("mark"), number("time"), number("wait"), number("preq"), number("online")};
}

} // namespace

int ReadInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined. 3.5 and 2147483648 both give 0, while 3.0 gives 3.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return 0;
    return int(d);
}

QString ReadText(const QJsonObject &object, QLatin1String key)
{
    return object.value(key).toString();
}

QJsonArray ReadArray(const QJsonObject &object, QLatin1String key)
{
    return object.value(key).toArray();
}

QJsonObject ReadObject(const QJsonObject &object, QLatin1String key)
{
    return object.value(key).toObject();
}

QJsonObject ParseObject(const QByteArray &json)
{
    return ParseJson(json).object();
}

QJsonArray ParseArray(const QByteArray &json)
{
    return ParseJson(json).array();
}

QByteArray ReadId(const QJsonValue &value)
{
    // fromHex skips every character that is not a hexadecimal digit.
    return QByteArray::fromHex(value.toString().toLatin1());
}

QString IdHex(const QByteArray &id)
{
    return QString::fromLatin1(id.toHex());
}

CourseInfo ReadCourseInfo(const QJsonObject &info)
{
    return {ReadText(info, QLatin1String("name")), ReadText(info, QLatin1String("desc")),
            ReadText(info, QLatin1String("img"))};
}

ContentEntry ReadEntry(const QJsonObject &object)
{
    ContentEntry e;
    e.typeName = ReadText(object, QLatin1String("type"));
    e.type = TypeOf(e.typeName);
    e.id = ReadId(object.value(QLatin1String("_id")));
    e.name = ReadText(object, QLatin1String("name"));
    e.desc = ReadText(object, QLatin1String("desc"));
    e.stat = ReadInt(object.value(QLatin1String("stat")));
    e.time = ReadInt(object.value(QLatin1String("time")));
    e.size = ReadPair(ReadArray(object, QLatin1String("size")));
    const QJsonArray cdn = ReadArray(object, QLatin1String("cdn"));
    e.cdn = ReadPair(cdn);
    // The length is kept apart from the pair, as [] and [0, 0] both read as {0, 0} but only the
    // first hides a media entry.
    e.cdnCount = cdn.size();
    e.img = ReadText(object, QLatin1String("img"));
    e.text = ReadText(object, QLatin1String("text"));
    for (const QJsonValue &name : ReadArray(object, QLatin1String("imgs")))
        e.imgs.append(name.toString());
    // The same key holds chapter marks for media and questions for exams, so the type set above
    // decides how it is read. For other types it is ignored.
    const QJsonArray items = ReadArray(object, QLatin1String("items"));
    if (e.IsMedia())
        e.marks = ReadMarks(items);
    if (e.type == EntryType::Exam) {
        e.exam = ReadExamSettings(ReadObject(object, QLatin1String("exam")));
        e.questions = ReadQuestions(items);
    }
    return e;
}

UserDocument ReadUserDocument(const QJsonObject &user)
{
    UserDocument u;
    u.confs = ReadInt(user.value(QLatin1String("confs")));
    for (const QJsonValue &exam : ReadArray(user, QLatin1String("exams")))
        u.exams.append(exam.toString());
    return u;
}

bool ShowsUnpublished(const UserDocument &user)
{
    // Only the lowest bit counts: 1 and 3 show unpublished entries, 2 does not.
    return user.confs & 1;
}

bool ExamPassed(const UserDocument &user, const ContentEntry &exam)
{
    // Compared as bytes: the service may write the digits in either case,
    // the program writes them in lower case.
    if (exam.id.isEmpty())
        return false;
    // A listed text without hexadecimal digits decodes to empty bytes; the check above keeps it
    // from matching an exam that has no id.
    for (const QString &passed : user.exams)
        if (ReadId(passed) == exam.id)
            return true;
    return false;
}

QJsonObject WithPassedExam(QJsonObject user, const QByteArray &examId)
{
    QJsonArray exams = ReadArray(user, QLatin1String("exams"));
    exams.append(IdHex(examId));
    // ReadArray returned a copy, so the extended array has to be put back. A missing or mistyped
    // "exams" becomes an array with this one id.
    user.insert(QLatin1String("exams"), exams);
    return user;
}

// Walks the array once, carrying the current segment, the last prerequisite exam and the running
// number. For seg, vid, exm with preq 1, seg, txt the items are numbered 1, 2 and 3; their
// segments are 0, 0 and 1, and their prerequisites -1, -1 and 1.
CourseOutline BuildOutline(const QJsonArray &data, const UserDocument &user)
{
    CourseOutline outline;
    const bool unpublished = ShowsUnpublished(user);
    int segment = -1;
    int prerequisite = -1;
    int number = 0;
    for (const QJsonValue &value : data) {
        const ContentEntry entry = ReadEntry(value.toObject());
        // Entries left out here and in the next check are skipped before the number goes up, so
        // they leave no gap in the numbering.
        if (entry.stat == 0 && !unpublished)
            continue;
        if (entry.IsMedia() && entry.cdnCount == 0)
            continue;
        if (entry.type == EntryType::Segment) {
            outline.segments.append(entry);
            segment = outline.segments.size() - 1;
            // A segment takes no number and does not reset the prerequisite, so an exam also holds
            // back entries of later segments.
            continue;
        }
        ++number;
        if (entry.type == EntryType::Unknown)
            continue;
        // The item takes the prerequisite before an exam can replace it below, so an exam never
        // waits for itself. The new value is the item count before the append, which is the index
        // this exam is about to get.
        OutlineItem item{entry, number, segment, prerequisite, false};
        if (entry.type == EntryType::Exam) {
            item.passed = ExamPassed(user, entry);
            if (entry.exam.preq != 0)
                prerequisite = outline.items.size();
        }
        outline.items.append(item);
    }
    return outline;
}
