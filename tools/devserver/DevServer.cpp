/*
 * Takes each connection from its first bytes to its close: peek, choose plain HTTP, TLS or a
 * CONNECT tunnel, then serve requests in a loop. The ways that succeed meet in ServeRequests,
 * where httplib parses each request and the catch-all handlers pass it to the router. A tunnel is
 * answered here and goes on as TLS over the same socket. Handshake faults are asked for before TLS
 * starts. The router, fault set, log and TLS context are held by reference or pointer and must
 * outlive the server.
 */
#include "DevServer.h"

#include "ConnectionStream.h"
#include "ContentRequests.h"
#include "FaultSet.h"
#include "RequestLog.h"
#include "Router.h"
#include "TlsContext.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

namespace devserver {

namespace {

constexpr int kSocketTimeoutMs = 5000;
constexpr int kPollSliceMs = 100;
constexpr std::size_t kWorkerThreads = 64;  // stalled answers each hold one
constexpr std::size_t kRequestsPerConnection = 100;
constexpr std::size_t kLargestBody = 16 << 20;
// Bounds what ReadConnectHead collects, since a CONNECT head is read here and not by httplib.
constexpr std::size_t kLongestConnectHead = 8192;
constexpr unsigned char kTlsHandshakeRecord = 0x16;
constexpr char kConnect[] = "CONNECT ";

enum class Opening { Plain, Tls, Connect, Nothing };

// Tells a TLS client hello and a CONNECT request from plain HTTP by peeking
// at the first bytes.
Opening PeekOpening(int fd, const std::function<bool()> &stopping)
{
    const std::string connect(kConnect);
    // sizeof includes the closing zero byte, so this holds exactly the 8 characters of "CONNECT ".
    char head[sizeof kConnect - 1];
    // Waits in slices, so that a server being stopped is noticed within about 100 ms instead of
    // after the full 5 seconds.
    for (int waited = 0; waited < kSocketTimeoutMs && !stopping(); waited += kPollSliceMs) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollSliceMs) <= 0)
            continue;
        // MSG_PEEK leaves the bytes queued; the TLS handshake, ReadConnectHead or httplib later
        // reads the same bytes from the start.
        const ssize_t n = recv(fd, head, sizeof head, MSG_PEEK);
        if (n <= 0)
            return Opening::Nothing;
        if (static_cast<unsigned char>(head[0]) == kTlsHandshakeRecord)
            return Opening::Tls;
        // Compares only as many characters as have arrived. "GET " differs from "CONN" and is
        // plain at once, while "CON" could still become a CONNECT and goes round again.
        if (connect.compare(0, std::size_t(n), head, std::size_t(n)) != 0)
            return Opening::Plain;
        if (std::size_t(n) == connect.size())
            return Opening::Connect;
        // The peeked bytes are still queued, so poll would return at once; without this sleep the
        // loop would use up its rounds before more bytes could come.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
    }
    return Opening::Nothing;
}

// Bounded blocking calls; no Nagle delay, so that headers and body (and the
// bytes before a cut or a stall) leave at once.
void SetSocketOptions(int fd)
{
    // Only whole seconds are carried over: 5000 / 1000 = 5, with 0 microseconds. A timeout that is
    // not a multiple of 1000 would be cut down.
    timeval tv{kSocketTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool SendAll(int fd, const std::string &text)
{
    // MSG_NOSIGNAL turns a vanished peer into an error result; a plain send could raise SIGPIPE
    // and end the process. A partly sent text counts as failure.
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// Reads the CONNECT request up to its blank line; empty when it is too long
// or the peer stops sending.
std::string ReadConnectHead(int fd)
{
    std::string head;
    char c = 0;
    // Reads one byte at a time so as to stop exactly at the blank line. Bytes after it belong to
    // the client's TLS handshake and must stay in the socket.
    while (head.size() < kLongestConnectHead && recv(fd, &c, 1, 0) == 1) {
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0)
            return head;
    }
    return {};
}

// A request a client sent to its proxy names the host in its target
// ("GET http://dl3.example/path"); it is answered like one sent to that host.
void PrepareRequest(httplib::Request &req, bool secure)
{
    static const std::regex absolute("^https?://([^/?#]*)", std::regex::icase);
    std::smatch m;
    if (std::regex_search(req.path, m, absolute)) {
        const std::string authority = m[1];
        req.path = req.path.substr(std::size_t(m.length(0)));
        if (req.path.empty())
            req.path = "/";
        // Headers are a multimap, so emplace alone would leave the old Host beside the new one.
        req.headers.erase("Host");
        req.headers.emplace("Host", authority);
    }
    // Uncompressed bodies keep fault byte counts equal to what the wire carries.
    req.headers.erase("Accept-Encoding");
    // A value sent by the client is dropped first, so the header tells how this connection came
    // in.
    req.headers.erase(kSchemeHeader);
    req.headers.emplace(kSchemeHeader, secure ? "https" : "http");
}

// Gives the host names that fault rules use: "dl3.example" becomes "dl3", and a host that is not a
// content host becomes "service".
QString HostLabel(const std::string &host)
{
    ContentHost content;
    return ParseContentHost(QString::fromStdString(host), content) ? QStringLiteral("dl%1").arg(content.number)
                                                                    : QStringLiteral("service");
}

} // namespace

DevServer::DevServer(Router &router, FaultSet &faults, RequestLog &log, const TlsContext *tls)
    : faults_(faults)
    , log_(log)
    , tls_(tls)
{
    new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    set_keep_alive_max_count(kRequestsPerConnection);
    set_payload_max_length(kLargestBody);
    const Handler handle = [&router](const httplib::Request &req, httplib::Response &res) {
        router.Handle(req, res);
    };
    // "." does not match line breaks in this regex grammar, so the class pair is used to catch
    // paths that contain them too.
    const std::string anyPath = "[\\s\\S]*";
    Get(anyPath, handle);
    Post(anyPath, handle);
    Put(anyPath, handle);
    Delete(anyPath, handle);
}

bool DevServer::process_and_close_socket(socket_t sock)
{
    SetSocketOptions(sock);
    bool ok = false;
    switch (PeekOpening(sock, [this] { return Stopping(); })) {
    case Opening::Plain:
        ok = ServeRequests(sock, nullptr);
        break;
    case Opening::Tls:
        // Without a certificate the fault set is not asked at all. The host name is not read from
        // the handshake, so direct TLS counts as "service".
        ok = tls_ && !RefusesSecure("service", "") && ServeTls(sock);
        break;
    case Opening::Connect:
        ok = ServeTunnel(sock);
        break;
    case Opening::Nothing:
        break;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
}

bool DevServer::ServeRequests(int fd, SSL *ssl)
{
    ConnectionStream stream(fd, ssl, kSocketTimeoutMs);
    const ConnectionStream::CurrentScope current(&stream);
    const auto stopping = [this] { return Stopping(); };
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        // No further request in time, or a server that is stopping, is a normal end and not a
        // failure.
        if (!stream.WaitForRequest(int(keep_alive_timeout_sec_ * 1000), stopping))
            return true;
        bool closed = false;
        // On the last permitted request, left == 1 tells httplib to close the connection after the
        // answer.
        const bool ok = process_request(stream, left == 1, closed,
                                        [&stream](httplib::Request &req) { PrepareRequest(req, stream.Secure()); });
        if (!ok || closed || stream.Severed())
            return ok;
    }
    return true;
}

bool DevServer::ServeTls(int fd)
{
    if (!tls_)
        return false;
    SSL *ssl = tls_->Accept(fd);
    return ssl && ServeRequests(fd, ssl);
}

bool DevServer::ServeTunnel(int fd)
{
    const std::string head = ReadConnectHead(fd);
    static const std::regex requestLine("^CONNECT ([^ \\r\\n]+) HTTP/1\\.[01]\\r\\n");
    std::smatch m;
    if (!std::regex_search(head, m, requestLine)) {
        SendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return false;
    }
    const std::string target = m[1];
    // Cuts the port: "dl3.example:443" gives "dl3.example". Without a colon rfind gives npos and
    // the whole target stays.
    const std::string host = target.substr(0, target.rfind(':'));
    if (RefusesSecure(HostLabel(host).toStdString(), target)) {
        // What a proxy says when the host's secure port refuses it.
        SendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return false;
    }
    const int status = tls_ ? 200 : 501;
    // Logged before the reply goes out, so a client that has its answer can already find the
    // entry.
    log_.Add({{QStringLiteral("method"), QStringLiteral("CONNECT")},
              {QStringLiteral("host"), QString::fromStdString(target)},
              {QStringLiteral("status"), status}});
    if (!tls_) {
        SendAll(fd, "HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return false;
    }
    // Goes straight to ServeTls, so a tunnel does not ask for a handshake fault a second time.
    return SendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n") && ServeTls(fd);
}

// An empty target stands for direct TLS and is logged as "TLS". An entry is added only when a
// fault refuses the connection; ServeTunnel logs the others itself.
bool DevServer::RefusesSecure(const std::string &hostLabel, const std::string &target)
{
    FaultTarget handshake;
    handshake.host = QString::fromStdString(hostLabel);
    handshake.handshake = true;
    const auto fault = faults_.Take(handshake);
    if (fault) {
        log_.Add({{QStringLiteral("method"), target.empty() ? QStringLiteral("TLS") : QStringLiteral("CONNECT")},
                  {QStringLiteral("host"), QString::fromStdString(target)},
                  {QStringLiteral("refused"), true}});
    }
    return fault.has_value();
}

} // namespace devserver
