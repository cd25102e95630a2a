/*
 * Sets up what a course service test needs: a devserver process on one temporary folder, and a
 * profile folder with the database, the deployment settings and a course folder. Start has to
 * succeed first, because it creates the fixture and opens the database that the later queries
 * reach through Qt's default connection. A test then resets the state, inserts library rows, lets
 * the program talk to the server, and reads the effects back from the tables, the server's request
 * log and its upload log.
 */
#include "ServiceTestbed.h"

#include "Database.h"
#include "Deployment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

bool ServiceTestbed::Start(const QStringList &serverOptions)
{
    if (!serverDir_.isValid() || !profile_.isValid()) {
        error_ = QStringLiteral("no temporary folders");
        return false;
    }
    // The fixture comes before the server, which is started on the same folder.
    fixture = std::make_unique<CourseFixture>(serverDir_.path());
    if (!server.Start(serverDir_.path(), serverOptions)) {
        error_ = server.Error();
        return false;
    }
    if (!OpenDatabase(profile_.path())) {
        error_ = QStringLiteral("database does not open");
        return false;
    }
    // This is the folder CourseFolder() returns and AddCourse stores as the course's path.
    QDir(profile_.path()).mkpath(QStringLiteral("courses/one"));
    UseDevServer();
    return true;
}

QByteArray ServiceTestbed::PassingExamResult()
{
    // The exam id comes first, then the byte 3, then one record per question: its id and a zero
    // byte, which picks option 0.
    QByteArray payload = QByteArray::fromHex(CourseFixture::kExam);
    payload.append(char(3));
    for (const char *question : CourseFixture::kQuestions)
        payload += QByteArray::fromHex(question) + QByteArray(1, '\0');
    return payload;
}

QByteArray ServiceTestbed::ClipFile(int seconds, const QString &size)
{
    QTemporaryDir work;
    const QString path = work.filePath("clip.mp4");
    // Both generated sources are endless, so -t sets the length. With 25 frames a second, "-g 25"
    // gives a key frame at least once a second. A program that cannot be started yields a negative
    // code, so a missing ffmpeg also ends in an empty result.
    const int code = QProcess::execute(
        "ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25").arg(size),
                   "-f", "lavfi", "-i", "sine=frequency=440", "-t", QString::number(seconds), "-c:v", "mpeg4",
                   "-q:v", "2", "-g", "25", "-c:a", "aac", "-movflags", "+faststart", path});
    QFile clip(path);
    if (code != 0 || !clip.open(QIODevice::ReadOnly))
        return {};
    QByteArray header(kMediaHeader, '\0');
    header[0] = 3;
    return header + clip.readAll();
}

void ServiceTestbed::UseService(const QUrl &base)
{
    // "deployment.ini" is what a program started on this profile reads. This
    // process loads a copy of its own each time: QSettings may hand back a
    // cached earlier version of a file rewritten within the same moment.
    static int generation = 0;
    // RemovePath leaves scheme, host and port, so a base with a path is cut back to the server's
    // root.
    const QByteArray settings = "service=" + base.toString(QUrl::RemovePath).toUtf8() + "\nproxy=none\n";
    const QDir profile(profile_.path());
    const QString own = profile.filePath(QStringLiteral("deployment-%1.ini").arg(++generation));
    for (const QString &path : {profile.filePath(QStringLiteral("deployment.ini")), own}) {
        QFile ini(path);
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write(settings);
    }
    Deployment::Load(own);
    Deployment::ApplyNetworkSettings();
}

quint16 ServiceTestbed::ClosedPort()
{
    // Port 0 lets the system pick a free port. The number has to be read before close(), after
    // which serverPort() returns 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void ServiceTestbed::Reset()
{
    QSqlQuery query;
    // SQL cannot bind a table name as a parameter, so the names are put into the text; they come
    // from this fixed list.
    for (const char *table : {"licenses", "courses", "uploads"})
        query.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    control.Delete(server.Plain(QStringLiteral("/_dev/requests")));
    control.Delete(server.Plain(QStringLiteral("/_dev/faults")));
    // Uploads() reads this file whole, so lines left from an earlier test would be counted in the
    // next one.
    QFile::remove(fixture->Root() + QStringLiteral("/uploads.log"));
    // Removing and recreating the folder also clears what an earlier test put there, such as a
    // lesson clip or the data folder.
    QDir(CourseFolder()).removeRecursively();
    QDir().mkpath(CourseFolder());
    // An earlier test may have pointed the settings at a closed port or another server.
    UseDevServer();
}

void ServiceTestbed::SetFaults(const QByteArray &rules)
{
    // A refused rule set is only logged here; the test itself goes on.
    const HttpResult result = control.Put(server.Plain(QStringLiteral("/_dev/faults")), rules);
    if (result.status != 200)
        qWarning("fault rules refused: %s", result.body.constData());
}

QJsonArray ServiceTestbed::Requests()
{
    return control.Get(server.Plain(QStringLiteral("/_dev/requests"))).Json().value(QLatin1String("requests")).toArray();
}

QJsonArray ServiceTestbed::Requests(const QString &method, const QString &path)
{
    QJsonArray found;
    for (const QJsonValue &request : Requests()) {
        const QJsonObject r = request.toObject();
        // The path is matched as a prefix, so "/" finds the logged requests of that method
        // whatever their path.
        if (r.value(QLatin1String("method")).toString() == method
            && r.value(QLatin1String("path")).toString().startsWith(path))
            found.append(r);
    }
    return found;
}

QList<QJsonObject> ServiceTestbed::Uploads() const
{
    QList<QJsonObject> lines;
    // A line break at the end of the log leaves an empty last piece, which is skipped.
    for (const QByteArray &line : fixture->Read(QStringLiteral("uploads.log")).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

void ServiceTestbed::AddCourse(const Row &row)
{
    QSqlQuery query;
    // Two courses of the fixture's group share one group row, so the row added last decides the
    // group's user and info documents.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO licenses (lid, user, info) VALUES (?, ?, ?)"));
    query.addBindValue(FixtureLid());
    query.addBindValue(row.user);
    query.addBindValue(QString::fromUtf8(row.groupInfo));
    if (!query.exec())
        qWarning("group row: %s", qPrintable(query.lastError().text()));
    query.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, data, path, sync, last) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(FixtureLid());
    query.addBindValue(row.cid);
    query.addBindValue(QString::fromUtf8(row.info));
    query.addBindValue(row.data);
    query.addBindValue(CourseFolder());
    query.addBindValue(row.sync);
    // A fixed early value for "last": tests compare with 1000 to see whether an opening touched
    // the row.
    query.addBindValue(1000);
    if (!query.exec())
        qWarning("course row: %s", qPrintable(query.lastError().text()));
}

bool ServiceTestbed::AddLearnerCourse(const QByteArray &clip, int seconds)
{
    const QJsonObject exam{{"type", "exm"}, {"_id", CourseFixture::kOpenExam}, {"name", "Exam"}, {"stat", 1},
                           {"exam", QJsonObject{{"mark", 50}, {"online", 1}, {"time", 5}}},
                           {"items", QJsonArray{QJsonObject{{"_id", CourseFixture::kQuestions[0]}, {"desc", "Which?"},
                                                            {"opts", QJsonArray{"this", "that"}}}}}};
    // The order matters to the tests: headings are not numbered, so the lesson is 1, the notes 2
    // and the exam 3, as in the expected "3. Exam". The lesson's time is in milliseconds (4
    // seconds give 4000), and its size leaves out the header of kMediaHeader bytes.
    const QJsonArray data{
        QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}},
        QJsonObject{{"type", "vid"}, {"_id", kLesson}, {"name", "Lesson"}, {"stat", 1}, {"time", seconds * 1000},
                    {"size", QJsonArray{clip.size() - kMediaHeader, 0}}, {"cdn", QJsonArray{1, 0}}},
        QJsonObject{{"type", "txt"}, {"_id", kNotes}, {"name", "Notes"}, {"stat", 1},
                    {"text", "<p>Read <a href='https://example.test/'>this</a>.</p>"}},
        exam,
        QJsonObject{{"type", "seg"}, {"name", "Part two"}, {"stat", 1}},
        QJsonObject{{"type", "txt"}, {"_id", "5f00000000000000000000c3"}, {"name", "More notes"}, {"stat", 1},
                    {"text", "<p>More</p>"}}};
    fixture->Write(fixture->CourseDir() + "/data.json", QJsonDocument(data).toJson());
    fixture->Write(fixture->GroupDir() + "/user.json", R"({"confs": 0, "exams": []})");
    QFile lesson(CourseFolder() + "/" + kLesson + ".quill");
    if (!lesson.open(QIODevice::WriteOnly) || lesson.write(clip) != clip.size())
        return false;
    AddCourse(Row());
    return true;
}

QVariant ServiceTestbed::Stored(const QString &column, const QByteArray &cid) const
{
    QSqlQuery query;
    // Both tables have an "info" column, so the group's one is asked for as "linfo".
    if (column == QLatin1String("user") || column == QLatin1String("linfo")) {
        query.prepare(QStringLiteral("SELECT %1 FROM licenses WHERE lid = ?")
                          .arg(column == QLatin1String("user") ? QStringLiteral("user") : QStringLiteral("info")));
        query.addBindValue(FixtureLid());
    } else {
        query.prepare(QStringLiteral("SELECT %1 FROM courses WHERE lid = ? AND cid = ?").arg(column));
        query.addBindValue(FixtureLid());
        query.addBindValue(cid);
    }
    // An invalid QVariant means no row or a failed query. An empty column of an existing row comes
    // back as a null value instead, so callers can tell the two apart with isValid() and isNull().
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

QString ServiceTestbed::CourseFolder() const
{
    return QDir(profile_.path()).filePath(QStringLiteral("courses/one"));
}

bool WaitFor(const std::function<bool()> &done, int ms)
{
    // The condition is tested before the first wait and once more at the end, so `done` runs at
    // least twice and should have no side effects.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}
