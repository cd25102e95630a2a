#pragma once

#include <QByteArray>

// Sends `request` byte for byte to 127.0.0.1:port and returns what comes back
// until the server closes or `limitMs` pass. For requests a URL cannot carry
// exactly (dot segments, absolute targets, CONNECT).
QByteArray RawExchange(quint16 port, const QByteArray &request, int limitMs = 5000);

// The status code of the first status line of `response`, or 0.
int StatusOf(const QByteArray &response);
