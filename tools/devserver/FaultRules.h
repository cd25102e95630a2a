#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

// Faults the devserver injects so that tests can watch the player cope: an
// error status, a dropped or cut connection, a stall, a bandwidth cap, a
// refused TLS handshake. Rules are JSON (docs/devserver.md).
namespace devserver {

struct FaultRule
{
    // What it matches; an empty or zero field matches anything.
    QString host;     // "service", "dl*" or "dl<N>"
    QString file;     // last segment of the request path
    int kind = 0;     // kind byte of a POST to the service address
    int times = -1;   // uses left; -1 for no limit

    // What it does.
    int status = 0;           // answer this status, empty body, request not handled
    bool drop = false;        // handle the request, then close without answering
    qint64 closeAfter = -1;   // close after this many body bytes
    qint64 stallAfter = 0;    // body bytes sent before the stall
    int stallMs = 0;          // length of the stall
    qint64 rate = 0;          // cap in body bytes per second
    bool refuseSecure = false;  // close TLS connections before the handshake
    qint64 pad = 0;           // handle the request, then send this many filler bytes after the body
};

// What a request (or a TLS handshake) offers for matching.
struct FaultTarget
{
    QString host;   // "service" or "dl<N>"
    QString file;
    int kind = 0;
    bool handshake = false;
};

// Reads {"faults": [rule, …]}; returns why it is wrong, or "".
QString ParseFaultRules(const QByteArray &json, QVector<FaultRule> &out);
QJsonObject FaultRulesToJson(const QVector<FaultRule> &rules);

// Handshake targets match only "refuse_secure" rules, requests only the others.
bool Matches(const FaultRule &rule, const FaultTarget &target);

} // namespace devserver
