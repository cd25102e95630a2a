/*
 * Opens one course at a time and combines its stored row with the service's reply. Open raises the
 * attempt number, reads the joined course and group row and posts a request with the stored sync
 * stamp; Finish then starts from that row, lays the reply's documents over it and emits Opened.
 * The attempt number lets a late reply to an earlier opening be recognised and dropped. The
 * identifiers, folder and user document describe the current course; Close clears only the open
 * flag, so they keep their values until the next Open.
 */
#include "CourseSession.h"

#include "CourseReply.h"
#include "Database.h"
#include "JsonText.h"
#include "ServiceLog.h"
#include "ServiceNetwork.h"
#include "ServiceRecords.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <memory>

namespace {
constexpr int kFirstRefusedStatus = 300;
// Course documents are a few hundred kilobytes; a reply far beyond that is broken.
constexpr qint64 kMaxCourseReplyBytes = 16 * 1024 * 1024;
// The exam check's answer is a header; its body is empty.
constexpr qint64 kMaxExamCheckReplyBytes = 64 * 1024;
constexpr char kPictureFolder[] = "data";

QByteArray Compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray Compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonObject ParseObject(const QByteArray &json)
{
    return ParseJson(json).object();
}

QJsonArray ParseArray(const QByteArray &json)
{
    return ParseJson(json).array();
}

// Values bind to the question marks by position, so their order must follow the statement. Success
// returns an error whose isValid() is false.
QSqlError Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query;
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query.lastError();
}

// The group row's update for the documents the reply carries.
QString GroupUpdate(bool user, bool info)
{
    // At least one flag must be true, as the caller ensures. The user document comes before the
    // info and lid comes last, which fixes the order in which the values are bound.
    if (user && info)
        return QStringLiteral("UPDATE licenses SET user=?, info=? WHERE lid=?");
    return user ? QStringLiteral("UPDATE licenses SET user=? WHERE lid=?")
                : QStringLiteral("UPDATE licenses SET info=? WHERE lid=?");
}
} // namespace

// The stored documents of the course, taken when the request goes out.
struct CourseSession::StoredRow
{
    QString path;
    QByteArray info;
    QByteArray data;
    QByteArray user;
    QByteArray groupInfo;
    qint64 sync = 0;

    // The join has two "info" columns: the course's comes first, the group's last.
    static StoredRow Read(const QSqlQuery &query)
    {
        const QSqlRecord record = query.record();
        int courseInfo = -1, groupInfo = -1;
        // With "info" at columns 2 and 7, courseInfo stays at 2 while groupInfo moves on to 7. A
        // lookup by name would find just one of them.
        for (int i = 0; i < record.count(); ++i) {
            if (record.fieldName(i) == QLatin1String("info")) {
                if (courseInfo < 0)
                    courseInfo = i;
                groupInfo = i;
            }
        }
        auto bytes = [&](int index) { return index < 0 ? QByteArray() : query.value(index).toByteArray(); };
        StoredRow row;
        row.path = query.value(record.indexOf(QStringLiteral("path"))).toString();
        row.info = bytes(courseInfo);
        row.data = bytes(record.indexOf(QStringLiteral("data")));
        row.user = bytes(record.indexOf(QStringLiteral("user")));
        row.groupInfo = bytes(groupInfo);
        row.sync = query.value(record.indexOf(QStringLiteral("sync"))).toLongLong();
        return row;
    }
};

CourseSession::CourseSession(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

// Returning true means the attempt was started, not that it succeeded; even then the outcome may
// already have been signalled before the return.
bool CourseSession::Open(const QByteArray &lid, const QByteArray &cid)
{
    if (m_open)
        return false;
    m_open = true;
    // Finish compares this number with the current one, so a reply from before a Close and a new
    // Open cannot touch the newer course.
    const quint64 attempt = ++m_attempt;
    m_lid = lid;
    m_cid = cid;
    m_folder.clear();
    m_user = QJsonObject();
    emit Opening();
    // A slot of Opening may have closed this course and opened another; the newer attempt then
    // owns the members, and this one must send nothing.
    if (attempt != m_attempt)
        return true;

    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT * FROM courses AS c JOIN licenses AS l ON c.lid = l.lid WHERE c.lid = ? AND c.cid = ?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    if (!query.exec()) {
        // The open flag stays set on this path, so Close must be called before another course can
        // be opened.
        emit DatabaseFailed(query.lastError());
        return true;
    }
    if (!query.next()) {
        DeleteGroup(lid);
        // Cleared before the signal, so that a slot can open another course straight away.
        m_open = false;
        emit Vanished(lid);
        return true;
    }
    const StoredRow row = StoredRow::Read(query);
    QNetworkReply *reply = PostToService(m_network, CourseRequestBody(lid, cid, row.sync));
    AbortWhenLarger(reply, kMaxCourseReplyBytes);
    // The row is copied into the handler, so the fallback uses the documents as they were when the
    // request went out.
    connect(reply, &QNetworkReply::finished, this, [this, reply, row, attempt] { Finish(reply, row, attempt); });
    return true;
}

void CourseSession::Close()
{
    m_open = false;
}

QString CourseSession::PictureFolder() const
{
    // An empty result means there is no usable folder, as is the case between Open and the end of
    // a successful opening.
    return QDir::isAbsolutePath(m_folder) ? QDir(m_folder).filePath(QLatin1String(kPictureFolder)) : QString();
}

void CourseSession::Finish(QNetworkReply *reply, const StoredRow &row, quint64 attempt)
{
    // Closing while the request runs does not abort it; its reply is ignored here.
    if (attempt != m_attempt || !m_open)
        return;
    const int status = ReplyStatus(reply);
    // Tested before the network error, because Qt also reports statuses such as 404 as errors. A
    // refusal must end the opening, whereas a time-out without an HTTP answer has status 0 and
    // goes on to the stored documents.
    if (status >= kFirstRefusedStatus) {
        qCInfo(lcService) << "course request refused with status" << status;
        m_open = false;
        emit Refused(status);
        return;
    }

    // Filled from the stored row first, so a document the reply lacks keeps its stored version.
    OpenedCourse course;
    course.lid = m_lid;
    course.cid = m_cid;
    course.folder = row.path;
    course.info = ParseObject(row.info);
    course.data = ParseArray(row.data);
    course.user = ParseObject(row.user);
    course.groupInfo = ParseObject(row.groupInfo);
    // A relative or empty path would put pictures under the working folder.
    if (QDir::isAbsolutePath(row.path))
        QDir(row.path).mkpath(QLatin1String(kPictureFolder));
    const qint64 refreshed = QDateTime::currentMSecsSinceEpoch();

    const QByteArray body = reply->readAll();
    QSqlError error;
    // A reply that grew past the limit just before finishing escapes the abort.
    if (reply->error() == QNetworkReply::NoError && ReceivedWhole(reply, body.size())
        && body.size() <= kMaxCourseReplyBytes) {
        error = StoreCourseReply(body, course);
    } else {
        qCInfo(lcService) << "opening from the stored documents:" << reply->errorString();
    }

    // Worked out after the reply is applied, since a new group info document can change the
    // content path.
    course.location = LocateCourse(course.lid, course.cid, course.folder, course.groupInfo);
    // Set before Opened is emitted, so that its slots already see the folder and user document
    // through the getters.
    m_folder = course.folder;
    m_user = course.user;
    emit Opened(course);

    // Uses the local course rather than the members, which a slot of Opened may have changed by
    // opening another course. The time is written even when the stored documents were used.
    const QSqlError lastError = Exec(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"),
                                     {refreshed, course.lid, course.cid});
    // One report per opening: a database that refused the documents most
    // likely refuses the time as well.
    if (!error.isValid())
        error = lastError;
    if (error.isValid())
        emit DatabaseFailed(error);
}

// Writes what the reply carries in one transaction, so a failing database
// leaves the stored documents and their sync stamp as they were: the next
// opening asks for the documents again. The course opens with the documents
// received either way.
QSqlError StoreCourseReply(const QByteArray &body, OpenedCourse &course)
{
    const CourseReply reply = ReadCourseReply(body);
    QSqlDatabase db = QSqlDatabase::database();
    QSqlError error;
    // A transaction that cannot start counts as a failure, and the updates below are skipped
    // rather than run one by one outside it.
    if (!db.transaction())
        error = db.lastError();
    // The new sync stamp is written together with the documents it belongs to, so the next request
    // cannot claim a state that was not stored.
    if (!error.isValid() && reply.hasCourse)
        error = Exec(QStringLiteral("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?"),
                     {QString::fromUtf8(Compact(reply.info)), Compact(reply.data), reply.sync, course.lid, course.cid});
    if (!error.isValid() && (reply.hasUser || reply.hasGroupInfo)) {
        // Appended in the order of GroupUpdate's placeholders: user, info, then lid.
        QVariantList values;
        if (reply.hasUser)
            values << Compact(reply.user);
        if (reply.hasGroupInfo)
            values << QString::fromUtf8(Compact(reply.groupInfo));
        error = Exec(GroupUpdate(reply.hasUser, reply.hasGroupInfo), values << course.lid);
    }
    if (!error.isValid() && !db.commit())
        error = db.lastError();
    if (error.isValid()) {
        qCInfo(lcService) << "course documents not stored:" << error.text();
        db.rollback();
    }

    // Runs whatever the database said; documents missing from the reply leave the course's own
    // untouched.
    if (reply.hasCourse) {
        course.info = reply.info;
        course.data = reply.data;
    }
    if (reply.hasUser)
        course.user = reply.user;
    if (reply.hasGroupInfo)
        course.groupInfo = reply.groupInfo;
    return error;
}

std::function<void()> CourseSession::CheckExam(const QByteArray &lid, const QByteArray &examId,
                                               std::function<void(int error, int wait)> done)
{
    QNetworkReply *reply = PostToService(m_network, ExamCheckBody(lid, examId));
    AbortWhenLarger(reply, kMaxExamCheckReplyBytes);
    // Shared by the finished handler and the returned function, so that withdrawing can empty the
    // callback the handler would run.
    auto answer = std::make_shared<std::function<void(int, int)>>(std::move(done));
    connect(reply, &QNetworkReply::finished, this, [reply, answer] {
        bool ok = false;
        // A missing or non-numeric header clears ok, and the wait is then passed on as 0.
        const int wait = reply->rawHeader("x-wait").toInt(&ok, 10);
        int error = int(reply->error());
        // A reply that grew past the limit just before finishing escapes the abort.
        if (error == QNetworkReply::NoError && reply->bytesAvailable() > kMaxExamCheckReplyBytes)
            error = QNetworkReply::OperationCanceledError;
        if (*answer)
            (*answer)(error, ok ? wait : 0);
    });
    QPointer<QNetworkReply> pending(reply);
    // The callback is emptied before the abort, because abort() emits finished at once and would
    // otherwise run it. The guarded pointer turns null when the reply is deleted, so a late
    // withdrawal does nothing.
    return [pending, answer] {
        *answer = nullptr;
        if (pending)
            pending->abort();
    };
}

void CourseSession::AddPassedExam(const QByteArray &lid, const QByteArray &examId)
{
    const bool openGroup = m_open && lid == m_lid;
    QJsonObject user = m_user;
    if (!openGroup) {
        QSqlQuery query;
        query.prepare(QStringLiteral("SELECT user FROM licenses WHERE lid=?"));
        query.addBindValue(lid);
        if (!query.exec()) {
            emit DatabaseFailed(query.lastError());
            return;
        }
        // A group no longer in the library keeps nothing.
        if (!query.next())
            return;
        // The whole stored document is read because the update below replaces it entirely; its
        // other keys have to be carried over.
        user = ParseObject(query.value(0).toByteArray());
    }
    // A missing or wrongly typed "exams" starts as an empty array. The id is added as lower-case
    // hex without looking for an earlier entry, so passing twice lists it twice.
    QJsonArray exams = user.value(QLatin1String("exams")).toArray();
    exams.append(QString::fromLatin1(examId.toHex()));
    user.insert(QLatin1String("exams"), exams);
    // The copy changes before the write, so the open course keeps the exam even if the database
    // refuses it.
    if (openGroup)
        m_user = user;
    const QSqlError error = Exec(QStringLiteral("UPDATE licenses SET user=? WHERE lid=?"), {Compact(user), lid});
    if (error.isValid())
        emit DatabaseFailed(error);
}
