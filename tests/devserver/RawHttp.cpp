/*
 * Talks to the local server over a blocking socket, so no HTTP client rewrites the request, and
 * reads the status out of the raw reply.
 */
#include "RawHttp.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

QByteArray RawExchange(quint16 port, const QByteArray &request, int limitMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(limitMs))
        return {};
    socket.write(request);
    QByteArray response;
    QElapsedTimer clock;
    clock.start();
    // Waits in slices of 100 ms; the limit starts after connecting, which has its own.
    while (clock.elapsed() < limitMs && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(100);
        response += socket.readAll();
    }
    return response + socket.readAll();
}

int StatusOf(const QByteArray &response)
{
    if (!response.startsWith("HTTP/1."))
        return 0;
    // In "HTTP/1.1 404" the code starts at index 9.
    return response.mid(9, 3).toInt();
}
