/*
 * Checks a course package and writes its contents to the library through the default database
 * connection. ReadCoursePackage turns the bytes into a CoursePackage and refuses it at the first
 * fault. ImportCoursePackage then picks the courses the library lacks, creates their folders, and
 * inserts the group and the courses in one transaction. The folders come first because the rows
 * store their paths.
 */
#include "CoursePackage.h"

#include "JsonText.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {
constexpr const char *kKind = "quillmoret-course-package";
constexpr int kVersion = 1;

// Identifiers travel as lower-case hexadecimal; anything else is refused so
// that a damaged identifier never reaches the library.
QByteArray IdFromHex(const QJsonValue &value)
{
    // A value that is not a string reads as empty text and is refused too. "0a1f" gives two bytes;
    // "0A1F" fails on its capitals and "abc" on its odd length. Callers take an empty result as a
    // fault.
    const QString text = value.toString();
    if (text.isEmpty() || text.size() % 2 != 0)
        return {};
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return {};
    return QByteArray::fromHex(text.toLatin1());
}

// Returns false both when the course is absent and when the query fails, so the caller must look
// at failed before relying on the answer.
bool CourseExists(const QByteArray &lid, const QByteArray &cid, bool &failed)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT 1 FROM courses WHERE lid = ? AND cid = ?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    failed = !query.exec();
    return !failed && query.next();
}

QString Compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
}

bool ReadCoursePackage(const QByteArray &bytes, CoursePackage &package, PackageError &error)
{
    package = CoursePackage();
    QJsonParseError parse;
    const QJsonDocument document = ParseJson(bytes, &parse);
    const QJsonObject root = document.object();
    // Wrong syntax, a root that is not an object and a foreign kind all count as not being a
    // package.
    if (parse.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QLatin1String("kind")).toString() != QLatin1String(kKind)) {
        error = PackageError::Damaged;
        return false;
    }
    // Set ahead of the checks below, so that each of their early returns already carries the right
    // reason.
    error = PackageError::Incomplete;
    // A missing or non-numeric version reads as -1, which never equals kVersion.
    if (root.value(QLatin1String("version")).toInt(-1) != kVersion)
        return false;

    const QJsonObject group = root.value(QLatin1String("group")).toObject();
    package.lid = IdFromHex(group.value(QLatin1String("lid")));
    if (package.lid.isEmpty() || !group.value(QLatin1String("user")).isObject()
        || !group.value(QLatin1String("info")).isObject())
        return false;
    package.user = group.value(QLatin1String("user")).toObject();
    package.info = group.value(QLatin1String("info")).toObject();

    const QJsonArray courses = root.value(QLatin1String("courses")).toArray();
    QSet<QByteArray> seen;
    for (const QJsonValue &value : courses) {
        const QJsonObject course = value.toObject();
        CoursePackage::Course c{IdFromHex(course.value(QLatin1String("cid"))),
                                course.value(QLatin1String("info")).toObject()};
        // One bad course refuses the whole package. A repeated id would otherwise lead to two rows
        // with the same folder. The courses before the bad one are already in package by then, so
        // its contents count only when the function returns true.
        if (c.cid.isEmpty() || seen.contains(c.cid) || c.info.value(QLatin1String("name")).toString().isEmpty())
            return false;
        seen.insert(c.cid);
        package.courses.append(c);
    }
    if (package.courses.isEmpty())
        return false;
    error = PackageError::None;
    return true;
}

ImportResult ImportCoursePackage(const CoursePackage &package, const QString &folder, qint64 nowMs)
{
    // These pointers refer into package.courses, which stays unchanged for the whole call.
    QList<const CoursePackage::Course *> fresh;
    for (const CoursePackage::Course &course : package.courses) {
        bool failed = false;
        if (!CourseExists(package.lid, course.cid, failed))
            fresh.append(&course);
        // A failed lookup has also put the course into fresh, but the list is dropped with this
        // return.
        if (failed)
            return {PackageError::Database, 0};
    }
    // A package of three courses with one already present goes on with two; with all three present
    // it ends here.
    if (fresh.isEmpty())
        return {PackageError::Exists, 0};

    const QDir base(folder);
    QStringList paths;
    for (const CoursePackage::Course *course : fresh) {
        const QString path = base.absoluteFilePath(QString::fromLatin1(course->cid.toHex()));
        // An empty folder would make QDir use the current directory, so it is refused. A folder
        // that already exists is fine for mkpath.
        if (folder.isEmpty() || !QDir().mkpath(path))
            return {PackageError::Folder, 0};
        // Appended in the order of fresh, so paths[i] belongs to fresh[i] in the inserts below.
        paths.append(QDir::cleanPath(path));
    }

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return {PackageError::Database, 0};
    QSqlQuery query;
    // An existing group keeps its documents; the service refreshes them.
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO licenses (lid, user, info) VALUES (?, ?, ?)"));
    query.addBindValue(package.lid);
    query.addBindValue(Compact(package.user).toUtf8());
    query.addBindValue(Compact(package.info));
    bool ok = query.exec();
    // The first failed insert ends the loop through ok, which then leads to the rollback.
    for (int i = 0; ok && i < fresh.size(); ++i) {
        query.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)"));
        query.addBindValue(package.lid);
        query.addBindValue(fresh[i]->cid);
        query.addBindValue(Compact(fresh[i]->info));
        query.addBindValue(paths[i]);
        query.addBindValue(nowMs);
        ok = query.exec();
    }
    // A failed commit is handled like a failed insert: the group row and the course rows are
    // undone together.
    if (!ok || !db.commit()) {
        db.rollback();
        return {PackageError::Database, 0};
    }
    return {PackageError::None, int(fresh.size())};
}
