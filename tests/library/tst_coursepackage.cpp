/*
 * Checks the route of a course package from JSON bytes through ReadCoursePackage, and from there
 * through ImportCoursePackage into the licenses and courses tables and the folders on disk.
 * Package and Bytes build the input, the tests bend it where a refusal is wanted, and Rows turns
 * database content into strings to compare. Each test starts with a database opened in a new
 * temporary directory. The last test goes through ImportCourseFile instead, with FolderPlatform
 * answering the folder question and Message reading the dialog.
 */
#include "CourseImport.h"
#include "CoursePackage.h"
#include "Database.h"
#include "LinuxPlatform.h"
#include "WDialog.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char *const kLid = "00112233445566778899aabb";
// The ids differ in the last byte alone, so ORDER BY cid lists c1 before c2, and right(2) gives
// the names Course c1 and Course c2.
const char *const kCid1 = "0000000000000000000000c1";
const char *const kCid2 = "0000000000000000000000c2";

QJsonObject Package(const QStringList &cids = {kCid1, kCid2})
{
    QJsonArray courses;
    for (const QString &cid : cids)
        courses.append(QJsonObject{{"cid", cid}, {"info", QJsonObject{{"name", "Course " + cid.right(2)},
                                                                        {"desc", "<b>d</b>"}, {"img", "c.webp"}}}});
    return QJsonObject{
        {"kind", "quillmoret-course-package"},
        {"version", 1},
        {"group", QJsonObject{{"lid", kLid},
                              {"user", QJsonObject{{"confs", 0}, {"exams", QJsonArray()}}},
                              {"info", QJsonObject{{"path", "0123456789abcdef0123456789abcdef"}}}}},
        {"courses", courses},
    };
}

QByteArray Bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// Gives each row as its columns joined with a bar, with NULL spelled out so that it differs from
// an empty string. A failing query gives the one row ERROR, so it cannot pass for an empty result.
QStringList Rows(const QString &sql)
{
    QSqlQuery query;
    QStringList rows;
    if (!query.exec(sql))
        return {QStringLiteral("ERROR")};
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// Answers the folder question at once from answer, with no dialog, and keeps the title it was
// asked with.
class FolderPlatform : public LinuxPlatform
{
public:
    QString ChooseFolder(QWidget *, const QString &title, const QString &) override
    {
        askedTitle = title;
        return answer;
    }
    QString answer, askedTitle;
};
}

class TestCoursePackage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // QTemporaryDir removes its directory when destroyed, so replacing it clears away the
        // files of the test before. init runs before each data row too.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(OpenDatabase(m_dir->filePath(QStringLiteral("profile"))));
    }

    void importsIntoEmptyLibrary()
    {
        CoursePackage package;
        PackageError error;
        QVERIFY(ReadCoursePackage(Bytes(Package()), package, error));
        const QString folder = m_dir->filePath(QStringLiteral("courses"));
        const ImportResult result = ImportCoursePackage(package, folder, 1234567);
        QCOMPARE(int(result.error), int(PackageError::None));
        QCOMPARE(result.added, 2);

        // hex prints upper case, so the lower-case lid comes back in capitals. The JSON keys are
        // in alphabetical order, as QJsonObject keeps them.
        QCOMPARE(Rows("SELECT hex(lid), CAST(user AS TEXT), info FROM licenses"),
                 QStringList{"00112233445566778899AABB|{\"confs\":0,\"exams\":[]}|"
                             "{\"path\":\"0123456789abcdef0123456789abcdef\"}"});
        // last takes the third argument of the import, 1234567, and path is the folder plus the
        // cid in lower case; data, sync and star stay NULL in a new row.
        QCOMPARE(Rows("SELECT hex(lid), hex(cid), info, path, last, data, sync, star FROM courses ORDER BY cid"),
                 (QStringList{
                     "00112233445566778899AABB|0000000000000000000000C1|{\"desc\":\"<b>d</b>\",\"img\":\"c.webp\","
                     "\"name\":\"Course c1\"}|" + folder + "/0000000000000000000000c1|1234567|NULL|NULL|NULL",
                     "00112233445566778899AABB|0000000000000000000000C2|{\"desc\":\"<b>d</b>\",\"img\":\"c.webp\","
                     "\"name\":\"Course c2\"}|" + folder + "/0000000000000000000000c2|1234567|NULL|NULL|NULL"}));
        QVERIFY(QFileInfo(folder + "/0000000000000000000000c1").isDir());
        // hex would look the same for text holding the same raw bytes, so the storage type is
        // checked on its own.
        QCOMPARE(Rows("SELECT typeof(lid), typeof(cid) FROM courses LIMIT 1"), QStringList{"blob|blob"});
    }

    void refusesDamagedPackages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        // Damaged is expected where the bytes do not parse, repeat a key or are not a package of
        // this kind; Incomplete where the kind is right but the version, the group or the courses
        // are not acceptable.
        const int damaged = int(PackageError::Damaged), incomplete = int(PackageError::Incomplete);
        auto without = [](QJsonObject o, const char *key) { o.remove(QLatin1String(key)); return Bytes(o); };
        auto withGroup = [](const char *key, const QJsonValue &value) {
            QJsonObject o = Package(), g = o["group"].toObject();
            g[QLatin1String(key)] = value;
            o["group"] = g;
            return Bytes(o);
        };
        auto withCourse = [](const QJsonObject &course) {
            QJsonObject o = Package();
            QJsonArray courses = o["courses"].toArray();
            courses.append(course);
            o["courses"] = courses;
            return Bytes(o);
        };
        QTest::newRow("empty file") << QByteArray() << damaged;
        QTest::newRow("truncated") << Bytes(Package()).left(120) << damaged;
        QTest::newRow("not an object") << QByteArray("[1,2]") << damaged;
        QTest::newRow("other kind") << Bytes(QJsonObject{{"kind", "playlist"}}) << damaged;
        QTest::newRow("unknown version") << [] { QJsonObject o = Package(); o["version"] = 2; return Bytes(o); }()
                                         << incomplete;
        QTest::newRow("no group") << without(Package(), "group") << incomplete;
        QTest::newRow("no courses") << without(Package(), "courses") << incomplete;
        // The braces pass an empty list, not the default argument, so courses is an empty array.
        QTest::newRow("empty course list") << Bytes(Package({})) << incomplete;
        QTest::newRow("upper-case lid") << withGroup("lid", "00112233445566778899AABB") << incomplete;
        QTest::newRow("odd lid") << withGroup("lid", "123") << incomplete;
        QTest::newRow("lid with path") << withGroup("lid", "../../etc") << incomplete;
        QTest::newRow("user not an object") << withGroup("user", "x") << incomplete;
        QTest::newRow("no group info") << withGroup("info", QJsonValue()) << incomplete;
        QTest::newRow("course without name")
            << withCourse(QJsonObject{{"cid", "aa"}, {"info", QJsonObject()}}) << incomplete;
        QTest::newRow("course without cid")
            << withCourse(QJsonObject{{"info", QJsonObject{{"name", "x"}}}}) << incomplete;
        // A QJsonObject cannot hold one key twice, so the text is spliced: mid(1) drops the
        // package's opening brace, and the new start supplies a brace and an empty courses array
        // ahead of the real one.
        QTest::newRow("a name given twice") << QByteArray("{\"courses\":[],") + Bytes(Package()).mid(1) << damaged;
        // The list becomes c1, c2, c1; the different name on the third entry does not make it
        // another course.
        QTest::newRow("same course twice")
            << withCourse(QJsonObject{{"cid", kCid1}, {"info", QJsonObject{{"name", "x"}}}}) << incomplete;
    }
    void refusesDamagedPackages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        CoursePackage package;
        // Starts as None, which no row expects, so a refusal that sets no error fails the
        // comparison.
        PackageError got = PackageError::None;
        QVERIFY(!ReadCoursePackage(bytes, package, got));
        QCOMPARE(int(got), error);
    }

    // Imports c1 alone, changes its row and the license, then imports c1 and c2 together. Only c2
    // may be added, with last 2: c1 keeps sync 77 and last 1, and the license keeps its user
    // value. A third import with nothing new to add reports Exists.
    void existingCoursesStayAsTheyAre()
    {
        CoursePackage first, both;
        PackageError error;
        QVERIFY(ReadCoursePackage(Bytes(Package({kCid1})), first, error));
        QVERIFY(ReadCoursePackage(Bytes(Package()), both, error));
        QCOMPARE(ImportCoursePackage(first, m_dir->filePath("a"), 1).added, 1);
        QVERIFY(QSqlQuery().exec("UPDATE courses SET sync = 77"));
        QVERIFY(QSqlQuery().exec("UPDATE licenses SET user = 'mine'"));

        const ImportResult result = ImportCoursePackage(both, m_dir->filePath("b"), 2);
        QCOMPARE(result.added, 1);
        QCOMPARE(Rows("SELECT hex(cid), sync, last FROM courses ORDER BY cid"),
                 (QStringList{"0000000000000000000000C1|77|1", "0000000000000000000000C2|NULL|2"}));
        QCOMPARE(Rows("SELECT CAST(user AS TEXT) FROM licenses"), QStringList{"mine"});
        QCOMPARE(int(ImportCoursePackage(both, m_dir->filePath("c"), 3).error), int(PackageError::Exists));
    }

    void folderThatCannotBeMadeChangesNothing()
    {
        // The target folder is the path of an ordinary file, so no course folder can be created
        // beneath it.
        QFile blocker(m_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        CoursePackage package;
        PackageError error;
        QVERIFY(ReadCoursePackage(Bytes(Package()), package, error));
        QCOMPARE(int(ImportCoursePackage(package, blocker.fileName(), 1).error), int(PackageError::Folder));
        QCOMPARE(Rows("SELECT count(*) FROM licenses, courses"), QStringList{"0"});
    }

    void importFromFileTellsTheUser()
    {
        FolderPlatform platform;
        Platform::Install(&platform);
        platform.answer = m_dir->filePath("chosen");
        const QString file = m_dir->filePath("demo.qlcourse");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(Bytes(Package()));
        out.close();

        QWidget parent;
        QCOMPARE(ImportCourseFile(&parent, file), 2);
        QCOMPARE(platform.askedTitle, QStringLiteral("Course Folder"));
        QCOMPARE(Message(parent), QStringLiteral("<div>Courses Added 2.</div>"));

        // A damaged file is refused before any folder is asked for.
        platform.askedTitle.clear();
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("{\"kind\":");
        out.close();
        // Message wants exactly one dialog under the parent, so the second import gets a parent of
        // its own.
        QWidget other;
        QCOMPARE(ImportCourseFile(&other, file), 0);
        QVERIFY(platform.askedTitle.isEmpty());
        QCOMPARE(Message(other), QStringLiteral("<div>Package Damaged.</div>"));
        QCOMPARE(Rows("SELECT count(*) FROM courses"), QStringList{"2"});
        // platform is a local object, so it must not stay installed after the test returns.
        Platform::Install(nullptr);
    }

private:
    // Searches the whole child tree of the parent. With any number of dialogs but one it returns
    // the count, such as "0 dialogs", so a failed comparison shows what happened; content that is
    // not a label gives an empty string.
    static QString Message(QWidget &parent)
    {
        const auto dialogs = parent.findChildren<WDialog *>();
        if (dialogs.size() != 1)
            return QStringLiteral("%1 dialogs").arg(dialogs.size());
        auto *label = qobject_cast<QLabel *>(dialogs.first()->Content());
        return label ? label->text() : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestCoursePackage)
#include "tst_coursepackage.moc"
