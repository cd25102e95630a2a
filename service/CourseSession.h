#pragma once

#include "CourseLocation.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSqlError;

// A course as it opens: the stored or refreshed documents and where the
// engine finds its media.
struct OpenedCourse
{
    QByteArray lid;
    QByteArray cid;
    QString folder;
    QJsonObject info;
    QJsonArray data;
    QJsonObject user;
    QJsonObject groupInfo;
    CourseLocation location;
};

// Stores what a course reply carries for the course (lid and cid set) in one
// transaction and puts the documents it carries into course; the course opens
// with them whether or not the database took them. The error of the database,
// if any.
QSqlError StoreCourseReply(const QByteArray &body, OpenedCourse &course);

// The open course and its exchange with the course service: opening posts
// the course request, stores the documents the reply carries and falls back
// to the stored ones when the service cannot be reached. Also the exam check
// and the passed-exam record of the user document. Interface thread only.
class CourseSession : public QObject
{
    Q_OBJECT

public:
    explicit CourseSession(QNetworkAccessManager &network, QObject *parent = nullptr);

    // Starts opening the course; false (and nothing happens) while another
    // course is being opened or is open. The outcome is one of the signals.
    bool Open(const QByteArray &lid, const QByteArray &cid);
    // The course is closed or its opening has ended: another may be opened.
    void Close();
    bool IsOpen() const { return m_open; }

    QByteArray Lid() const { return m_lid; }
    QByteArray Cid() const { return m_cid; }
    QString Folder() const { return m_folder; }
    QString PictureFolder() const;
    QJsonObject User() const { return m_user; }

    // Asks the service whether exam examId of group lid may start; done
    // receives the reply's network error (0 for success) and its "x-wait"
    // header in seconds. The answer withdraws the question: the request is
    // aborted and done never runs.
    std::function<void()> CheckExam(const QByteArray &lid, const QByteArray &examId,
                                    std::function<void(int error, int wait)> done);
    // Appends the passed exam to the user document of group lid and stores
    // it; the open course's copy follows when it is of that group.
    void AddPassedExam(const QByteArray &lid, const QByteArray &examId);

signals:
    // The opening has begun and the course request is about to be sent.
    void Opening();
    // A query failed. Loading the stored row stops the opening there; a
    // reply that could not be stored still opens the course, with the
    // documents received, before this is reported.
    void DatabaseFailed(const QSqlError &error);
    // The course is no longer in the library; its group has been removed.
    void Vanished(const QByteArray &lid);
    // The service answered with an HTTP status of 300 or more; nothing was stored.
    void Refused(int status);
    // The documents are stored and the course is open.
    void Opened(const OpenedCourse &course);

private:
    struct StoredRow;
    void Finish(QNetworkReply *reply, const StoredRow &row, quint64 attempt);

    QNetworkAccessManager &m_network;
    bool m_open = false;
    quint64 m_attempt = 0;
    QByteArray m_lid;
    QByteArray m_cid;
    QString m_folder;
    QJsonObject m_user;
};
