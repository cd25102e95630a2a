#pragma once

#include "Answer.h"

#include <QList>
#include <QPair>
#include <QString>

// The numbered content servers. The player asks "http://dl<N>" + content path
// + file name + "?bytes=…&r=…&f=…&v=…"; host dl<N> is one of the two host
// names of server N / 2, so servers 0-9 answer on hosts dl0-dl19.
namespace devserver {

class CourseFolder;

constexpr int kContentServers = 10;

struct ContentHost
{
    int number = -1;  // N of dl<N>
    QString domain;   // what follows "dl<N>.", port included
};

// Reads a Host header of the form "dl<N>.<domain>"; false for any other host.
bool ParseContentHost(const QString &host, ContentHost &out);

using QueryItems = QList<QPair<QString, QString>>;

struct ContentQuery
{
    qint64 bytes = 0;  // offset to send from: the player's file length
    int version = 0;   // f: version byte of the player's file
    int retry = 0;     // r
    int build = 0;     // v
};

// Each of "bytes", "f", "r", "v" must appear once as a decimal number.
QString ParseContentQuery(const QueryItems &items, ContentQuery &out);

// The answer of host `host` for `path` ("/<lid>/<segment>/<cid>/<file>").
Answer AnswerContent(const CourseFolder &folder, const ContentHost &host, const QString &path,
                     const QueryItems &query);

} // namespace devserver
