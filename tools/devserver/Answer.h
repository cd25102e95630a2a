#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What the devserver answers to one request, before any fault shapes it: a
// status, headers and a body that is either bytes or a file from an offset.
namespace devserver {

struct Answer
{
    int status = 200;
    QByteArray contentType = "application/octet-stream";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;       // used when `file` is empty
    QString file;          // send this file from `offset` to its end
    qint64 offset = 0;
    QString note;          // why, for the request log and error bodies

    // A status with `note` as a one-line text body.
    static Answer Text(int status, const QString &note)
    {
        Answer a;
        a.status = status;
        a.contentType = "text/plain";
        a.note = note;
        a.body = note.toUtf8() + '\n';
        return a;
    }
};

} // namespace devserver
