/*
 * Builds a large benchmark library on disk from generated data and later finds its big course
 * again. MakeScaleLibrary opens a new database, imports the courses group by group, stores the
 * documents of one of them, then writes a newer reply and a "big-course" file that BigCourse
 * parses. One Writer goes by reference through the generators, so each value depends on the draws
 * before it: adding, dropping or reordering a draw changes what is generated after it.
 */
#include "ScaleLibrary.h"

#include "Config.h"
#include "CoursePackage.h"
#include "CourseSession.h"
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QStringList>

#include <cstdio>
#include <random>

namespace {
// Course titles and descriptions are written in one of these four scripts'
// languages: Arabic, English, Persian and Kurdish (Sorani).
const QStringList kWords[] = {
    {"مقدمة", "في", "البرمجة", "الرياضيات", "تعلم", "أساسيات", "الفيزياء", "التصميم", "الشبكات", "اللغة",
     "العربية", "المتقدمة", "الكيمياء", "التاريخ", "الإدارة", "المالية", "دورة", "شاملة", "الدرس", "العملي"},
    {"Introduction", "to", "Advanced", "Programming", "Mathematics", "Design", "Networks", "Photography",
     "Accounting", "Physics", "Complete", "Course", "Python", "Management", "Practical", "History", "for",
     "Beginners", "Data", "Analysis"},
    {"آموزش", "مقدماتی", "پیشرفته", "برنامه‌نویسی", "ریاضی", "طراحی", "زبان", "انگلیسی", "فیزیک", "شبکه",
     "حسابداری", "مدیریت", "دوره", "جامع", "پایتون", "عکاسی", "برای", "همه", "کاربردی", "تحلیل"},
    {"فێربوونی", "زمانی", "کوردی", "بنەڕەتی", "پێشکەوتوو", "بیرکاری", "دیزاین", "بەرنامەسازی", "مێژووی",
     "کۆمەڵناسی", "خولی", "تەواو", "وێنەگرتن", "ئەندازیاری", "بۆ", "هەمووان", "کرداری", "شیکاری", "تۆڕ", "فیزیا"},
};

// Source of all random content. The mt19937 sequence is fixed by the standard, but
// uniform_int_distribution is not, so the same seed can give different content with another
// standard library.
class Writer
{
public:
    explicit Writer(quint32 seed) : m_random(seed) {}

    // Both ends are included, and low must not exceed high.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Twelve random bytes, not checked against earlier ids: with 96 bits a repeat is practically
    // impossible.
    QByteArray Id()
    {
        QByteArray id(12, '\0');
        for (char &byte : id)
            byte = char(Between(0, 255));
        return id;
    }
    QString Hex(const QByteArray &id) { return QString::fromLatin1(id.toHex()); }

    // Draws with replacement, so a word can occur twice. script indexes kWords and must be 0 to 3.
    QString Words(int script, int count)
    {
        QStringList words;
        for (int i = 0; i < count; ++i)
            words << kWords[script].at(Between(0, kWords[script].size() - 1));
        return words.join(' ');
    }
    QString Title(int script) { return Words(script, Between(2, 6)); }
    // One to three sentences of rich text, now and then with emphasis or a link.
    QString Description(int script)
    {
        QString text = QStringLiteral("<p>");
        const int sentences = Between(1, 3);
        for (int i = 0; i < sentences; ++i) {
            QString sentence = Words(script, Between(6, 16)) + QStringLiteral(". ");
            // True for one sentence in six; the full stop and the space after it end up inside the
            // bold text.
            if (Between(0, 5) == 0)
                sentence = QStringLiteral("<b>") + sentence + QStringLiteral("</b>");
            text += sentence;
        }
        if (Between(0, 7) == 0)
            text += QStringLiteral("<a href='https://example.org/%1'>%2</a>").arg(Between(1, 999)).arg(Words(script, 2));
        return text + QStringLiteral("</p>");
    }

private:
    std::mt19937 m_random;
};

QJsonObject GroupInfo(Writer &w)
{
    // An id gives 24 hex digits, and 8 more from a second id make a path of 32.
    return {{"path", w.Hex(w.Id()) + w.Hex(w.Id()).left(8)}, {"dom", ".cdn.quill.test/"}};
}

QJsonObject MediaEntry(Writer &w, int script)
{
    // One entry in seven is audio.
    const bool audio = w.Between(0, 6) == 0;
    QJsonArray marks;
    // Marks start at 0 and are 60 apart, so four of them get 0, 60, 120 and 180; a count of 0
    // leaves the array empty.
    for (int i = 0, count = w.Between(0, 4); i < count; ++i)
        marks.append(QJsonObject{{"name", w.Title(script)}, {"time", i * 60}});
    // At most 400,000,000, which still fits an int. The second size below is a quarter of this or
    // 0, with even chances.
    const int full = w.Between(2, 400) * 1000000;
    return {{"type", audio ? "aud" : "vid"}, {"_id", w.Hex(w.Id())}, {"name", w.Title(script)},
            {"desc", w.Description(script)}, {"stat", 1}, {"time", w.Between(30, 3600) * 1000},
            {"size", QJsonArray{full, w.Between(0, 1) ? full / 4 : 0}}, {"cdn", QJsonArray{w.Between(1, 1023), 0}},
            {"items", marks}};
}

QJsonObject TextEntry(Writer &w, int script)
{
    QString text;
    for (int i = 0, paragraphs = w.Between(2, 8); i < paragraphs; ++i)
        text += w.Description(script);
    // Between returns 0 to 4 and only 0 selects "dls", so four entries in five are "txt".
    return {{"type", w.Between(0, 4) ? "txt" : "dls"}, {"_id", w.Hex(w.Id())}, {"name", w.Title(script)},
            {"desc", w.Description(script)}, {"stat", 1}, {"time", w.Between(1, 30)}, {"text", text},
            {"imgs", QJsonArray()}};
}

QJsonObject ExamEntry(Writer &w, int script)
{
    QJsonArray questions;
    for (int i = 0, count = w.Between(3, 12); i < count; ++i) {
        QJsonArray options;
        // Every question gets four options of one to five words; none is marked as the right one.
        for (int k = 0; k < 4; ++k)
            options.append(w.Words(script, w.Between(1, 5)));
        questions.append(QJsonObject{{"_id", w.Hex(w.Id())}, {"desc", w.Description(script)}, {"opts", options}});
    }
    return {{"type", "exm"}, {"_id", w.Hex(w.Id())}, {"name", w.Title(script)}, {"desc", w.Description(script)},
            {"stat", 1},
            {"exam", QJsonObject{{"mark", 50}, {"time", w.Between(0, 30)}, {"wait", 0}, {"preq", 0}, {"online", 0}}},
            {"items", questions}};
}

// kScaleSegments segments of kScaleItemsPerSegment items each: mostly media,
// some texts, an exam now and then.
QJsonArray BigCourseData(Writer &w, int script)
{
    // Segments and items share one flat array: a "seg" entry comes before the items that belong to
    // it. That makes 100 + 100 * 20 = 2100 entries.
    QJsonArray data;
    for (int s = 0; s < kScaleSegments; ++s) {
        data.append(QJsonObject{{"type", "seg"}, {"name", w.Title(script)}, {"desc", w.Description(script)},
                                {"stat", 1}});
        for (int i = 0; i < kScaleItemsPerSegment; ++i) {
            const int kind = w.Between(0, 9);
            // 0 to 6 gives media, 7 and 8 a text, 9 an exam: 70, 20 and 10 percent on average.
            // Only the chosen generator runs and draws numbers.
            data.append(kind < 7 ? MediaEntry(w, script) : kind < 9 ? TextEntry(w, script) : ExamEntry(w, script));
        }
    }
    return data;
}

// Wraps the course documents and the group's data in one reply. sync is stored as a JSON double,
// exact up to 2^53.
QByteArray Reply(const QJsonObject &info, const QJsonArray &data, qint64 sync, const QJsonObject &groupInfo)
{
    const QJsonObject reply{
        {"crs", QJsonObject{{"info", info}, {"data", data}, {"sync", double(sync)}}},
        {"lcn", QJsonObject{{"data", QJsonObject{{"confs", 0}, {"exams", QJsonArray()}}}, {"info", groupInfo}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Replaces an existing file. A short write counts as a failure, as does -1 from write.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool OpenNewLibrary(const QString &dataFolder)
{
    // Checked before anything is created, so a folder that already holds a library is left as it
    // was.
    if (QFile::exists(QDir(dataFolder).filePath(QStringLiteral("ql5.db")))) {
        std::fprintf(stderr, "a library is already in %s\n", qPrintable(dataFolder));
        return false;
    }
    if (!QDir().mkpath(dataFolder) || !OpenDatabase(dataFolder)) {
        std::fprintf(stderr, "cannot make the database in %s\n", qPrintable(dataFolder));
        return false;
    }
    Config config;
    config.SetLanguage(QStringLiteral("English"));
    return WriteFile(QDir(dataFolder).filePath(QStringLiteral("deployment.ini")),
                     "service=http://127.0.0.1:9\nproxy=none\n");
}
} // namespace

// Stops after the shared setup: no course is imported and no "big-course" file is written.
bool MakeEmptyLibrary(const QString &dataFolder)
{
    return OpenNewLibrary(dataFolder);
}

bool MakeScaleLibrary(const QString &dataFolder, const QString &coursesFolder, const QString &replyFile)
{
    if (!OpenNewLibrary(dataFolder) || !QDir().mkpath(coursesFolder))
        return false;
    Writer w(20261216);
    // A constant instead of the clock, so the import stamps are the same in every run.
    const qint64 now = 1765800000000;
    ScaleCourse big;
    QJsonObject bigInfo, bigGroupInfo;
    for (int g = 0; g < kScaleGroups; ++g) {
        CoursePackage package;
        package.lid = w.Id();
        package.user = QJsonObject{{"confs", 0}, {"exams", QJsonArray()}};
        package.info = GroupInfo(w);
        // 1000 / 10 gives 100 courses per group. The division drops a remainder, so kScaleCourses
        // should stay a multiple of kScaleGroups.
        for (int c = 0; c < kScaleCourses / kScaleGroups; ++c) {
            // Drawn once per course, so that title and description are in the same language.
            const int script = w.Between(0, 3);
            package.courses.append(
                {w.Id(), QJsonObject{{"name", w.Title(script)}, {"desc", w.Description(script)}, {"img", ""}}});
        }
        // Each package is a later import: its courses come first in the list.
        const ImportResult result = ImportCoursePackage(package, coursesFolder, now + g);
        // The count is compared too, so an import that reports no error but adds fewer courses
        // still ends the run.
        if (result.error != PackageError::None || result.added != package.courses.size()) {
            std::fprintf(stderr, "import of group %d failed (%d)\n", g, int(result.error));
            return false;
        }
        if (g == 0) {
            // The very first course becomes the big one. Its folder is worked out here from the
            // cid in hex, not taken from the import's result, so it has to match the folder name
            // the import uses.
            big = {package.lid, package.courses[0].cid, QDir(coursesFolder).filePath(w.Hex(package.courses[0].cid))};
            bigInfo = package.courses[0].info;
            bigGroupInfo = package.info;
        }
    }

    // The big course in Persian, the most common case of the four.
    const QJsonArray data = BigCourseData(w, 2);
    // The ids and the folder are filled in before the call; data is read after it and must hold as
    // many documents as were generated.
    OpenedCourse course;
    course.lid = big.lid;
    course.cid = big.cid;
    course.folder = big.folder;
    const QSqlError error = StoreCourseReply(Reply(bigInfo, data, 1, bigGroupInfo), course);
    if (error.isValid() || course.data.size() != data.size()) {
        std::fprintf(stderr, "storing the big course failed: %s\n", qPrintable(error.text()));
        return false;
    }
    // The ids are written in hex because a raw id may contain the byte 0x20, which would look like
    // the space between two fields.
    const QByteArray named = big.lid.toHex() + ' ' + big.cid.toHex() + ' ' + big.folder.toUtf8();
    // Reuses data, since generating it again would draw new ids and texts; only the sync stamp
    // goes from 1 to 2. The "big-course" file is attempted only once the reply is written.
    if (!WriteFile(replyFile, Reply(bigInfo, data, 2, bigGroupInfo))
        || !WriteFile(QDir(dataFolder).filePath(QStringLiteral("big-course")), named)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(replyFile));
        return false;
    }
    return true;
}

// Reverses the line MakeScaleLibrary wrote. When the file cannot be opened or does not split into
// three parts, all fields come back empty, so callers can test lid.
ScaleCourse BigCourse(const QString &dataFolder)
{
    QFile file(QDir(dataFolder).filePath(QStringLiteral("big-course")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> parts = file.readAll().split(' ');
    if (parts.size() != 3)
        return {};
    return {QByteArray::fromHex(parts[0]), QByteArray::fromHex(parts[1]), QString::fromUtf8(parts[2])};
}
