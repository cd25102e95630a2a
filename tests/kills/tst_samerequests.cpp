// The progress saves and bookmarks change nothing the program sends: the same
// session (open the lesson, listen to 30 s of it, leave it for a text) runs
// once with saves ten times a second and a bookmark added at second 12, and
// once with no periodic save and no bookmark, each against its own devserver. Compared: the upload log's records (kind, group, course,
// media and spans; the server's arrival time left out) and the request log
// (method, scheme, host, path, query, status and kind of every request;
// sorted, since the update check and the course request race each other; the
// port of each server's own address left out, as the two servers differ in it).

#include "LessonCourse.h"
#include "ServedCourse.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int kLeaveAt = 30;
constexpr int kSaveOften = 100;
constexpr int kSaveNever = 1 << 30;
constexpr int kBookmarkAt = 12;

QVariant StoredPosition(const ServedCourse &served)
{
    return served.Profile().Query(
        QStringLiteral("SELECT num FROM metas WHERE key=0 AND id=x'%1'").arg(QLatin1String(kCourseLesson)));
}

QStringList UploadRecords(const ServedCourse &served)
{
    QStringList records;
    QFile log(served.ServerFolder() + QStringLiteral("/uploads.log"));
    if (!log.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray &line : log.readAll().split('\n')) {
        QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.isEmpty())
            continue;
        record.remove(QStringLiteral("at"));
        records << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    return records;
}

QStringList RequestLines(ServedCourse &served)
{
    QStringList lines;
    for (const QJsonValue &value : served.Requests()) {
        const QJsonObject request = value.toObject();
        QJsonObject kept;
        for (const char *key : {"method", "scheme", "host", "path", "query", "status", "kind"})
            if (request.contains(QLatin1String(key)))
                kept.insert(QLatin1String(key), request.value(QLatin1String(key)));
        static const QRegularExpression port(QStringLiteral("^127\\.0\\.0\\.1:\\d+$"));
        if (port.match(kept.value(QStringLiteral("host")).toString()).hasMatch())
            kept.insert(QStringLiteral("host"), QStringLiteral("127.0.0.1:port"));
        lines << QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
    }
    lines.sort();
    return lines;
}

} // namespace

class TestSameRequests : public QObject
{
    Q_OBJECT

    ServedCourse m_often;
    ServedCourse m_never;

    // The session; at second 20 the saved position is what the periodic
    // saves left (null without them). With bookmark, the learner adds one.
    void RunSession(ServedCourse &served, int saveEveryMs, bool bookmark, QVariant &savedAt20)
    {
        ProgramRun program(served.Profile());
        ListenToLesson(program, saveEveryMs);
        if (bookmark)
            program.SetEnv(QStringLiteral("QL_BOOKMARK_AT"), QString::number(kBookmarkAt));
        program.SetEnv(QStringLiteral("QL_LEAVE_AT"), QString::number(kLeaveAt));
        program.SetEnv(QStringLiteral("QL_LEAVE_TO"), QString::fromLatin1(kCourseText));
        QVERIFY(program.Start(qEnvironmentVariable("QL_LEARNER")));
        QStringList pending;
        LessonReport report;
        while (report.second < 20) {
            report = NextLessonReport(program, pending);
            QVERIFY2(report.second >= 0, "the program ended before second 20");
        }
        savedAt20 = StoredPosition(served);
        QTRY_VERIFY_WITH_TIMEOUT(UploadRecords(served).size() == 1, 60000);
        QVERIFY(program.Kill());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServeLessonCourse(m_often), qPrintable(m_often.Error()));
        QVERIFY2(ServeLessonCourse(m_never), qPrintable(m_never.Error()));
    }

    void savesAddNoRequestAndChangeNoByte()
    {
        QVariant oftenAt20, neverAt20;
        RunSession(m_often, kSaveOften, true, oftenAt20);
        if (QTest::currentTestFailed())
            return;
        RunSession(m_never, kSaveNever, false, neverAt20);
        if (QTest::currentTestFailed())
            return;
        // The saves did run in one session and not in the other.
        QVERIFY2(oftenAt20.isValid() && oftenAt20.toInt() >= 10, qPrintable(oftenAt20.toString()));
        QVERIFY2(!neverAt20.isValid() || neverAt20.isNull(), qPrintable(neverAt20.toString()));
        // The bookmark was stored in one session only.
        const QVariant bookmark = m_often.Profile().Query(QStringLiteral("SELECT note FROM bookmarks"));
        QCOMPARE(bookmark.toString(), QStringLiteral("a learner's \"note\""));
        QVERIFY(!m_never.Profile().Query(QStringLiteral("SELECT note FROM bookmarks")).isValid());

        const QStringList records = UploadRecords(m_often);
        QCOMPARE(records, UploadRecords(m_never));
        QVERIFY2(records.first().contains(QLatin1String("\"spans\":[[0,6]]")), qPrintable(records.first()));
        const QStringList requests = RequestLines(m_often);
        QVERIFY(requests.size() >= 2);
        QCOMPARE(requests, RequestLines(m_never));
        qInfo("the same %d requests and %d records: %s", int(requests.size()), int(records.size()),
              qPrintable(requests.join(QLatin1Char(' ')) + QLatin1Char(' ') + records.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TestSameRequests)
#include "tst_samerequests.moc"
