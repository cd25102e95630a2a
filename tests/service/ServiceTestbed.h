#pragma once

#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "HttpClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// The program's side of a course service test: a profile folder with the
// database and deployment settings pointed at the real devserver, which
// serves CourseFixture's course. Everything runs over loopback.
class ServiceTestbed
{
public:
    // Starts the devserver (with `serverOptions`), opens the database and
    // points the program at the server. False with Error() set on failure.
    bool Start(const QStringList &serverOptions = {});
    QString Error() const { return error_; }

    // Points the program's deployment settings at `base` (scheme, host, port).
    void UseService(const QUrl &base);
    void UseDevServer() { UseService(server.Base()); }
    // A loopback port that nothing listens on: connections are refused.
    static quint16 ClosedPort();

    // Empties the library tables and the server's request log and faults.
    void Reset();

    // The devserver's control endpoint.
    void SetFaults(const QByteArray &rules);
    QJsonArray Requests();
    // Logged requests with that method whose path starts with `path`.
    QJsonArray Requests(const QString &method, const QString &path);
    // The upload log, one object per line.
    QList<QJsonObject> Uploads() const;

    // A library row of the fixture's group and course (or another cid).
    struct Row
    {
        QByteArray cid = FixtureCid();
        QVariant sync;  // null: the column is empty
        QByteArray info = R"({"name":"Stored name","img":"stored.png"})";
        QByteArray data = R"([{"type":"txt","_id":"0000000000000000000000f1","name":"Stored item","stat":1}])";
        QByteArray user = R"({"confs":1,"exams":["0000000000000000000000e9"]})";
        QByteArray groupInfo = R"({"path":"stored"})";
    };
    void AddCourse(const Row &row);
    // The fixture's course as a learner meets it, in two segments: a lesson
    // of `seconds` whose clip is on disk already, notes, and an on-line exam
    // of one question (option 0 is right) that starts at once; no exam
    // passed. False when the lesson cannot be written.
    static constexpr char kLesson[] = "5f00000000000000000000c1";
    static constexpr char kNotes[] = "5f00000000000000000000c2";
    bool AddLearnerCourse(const QByteArray &clip, int seconds);
    // A column of the course row, or of the group row for "user" and "linfo".
    QVariant Stored(const QString &column, const QByteArray &cid = FixtureCid()) const;
    QString CourseFolder() const;
    // The folder of the database and the deployment settings.
    QString Profile() const { return profile_.path(); }

    // An exam result for the fixture's exam: all three questions answered
    // with option 0.
    static QByteArray PassingExamResult();
    // A short clip with picture and sound, as the content servers hold it: a
    // version-3 header of kMediaHeader bytes before the media stream.
    static QByteArray ClipFile(int seconds, const QString &size);
    static constexpr int kMediaHeader = 184;
    static QByteArray FixtureLid() { return QByteArray::fromHex(CourseFixture::kLid); }
    static QByteArray FixtureCid() { return QByteArray::fromHex(CourseFixture::kCid); }

    DevServerProcess server;
    std::unique_ptr<CourseFixture> fixture;
    HttpClient control;

private:
    QTemporaryDir serverDir_;
    QTemporaryDir profile_;
    QString error_;
};

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
bool WaitFor(const std::function<bool()> &done, int ms = 15000);
