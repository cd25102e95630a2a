#pragma once

#include <httplib.h>

#include <string>

// The devserver's listener: httplib parses and answers requests, this class
// runs each connection itself. On one port it takes plain HTTP (origin-form
// and the absolute form a client sends to its proxy), TLS when a certificate
// is loaded, and CONNECT tunnels, whose inside it answers itself over TLS.
// It never opens a connection to anywhere else.
namespace devserver {

class FaultSet;
class RequestLog;
class Router;
class TlsContext;

class DevServer : public httplib::Server
{
public:
    DevServer(Router &router, FaultSet &faults, RequestLog &log, const TlsContext *tls);

private:
    bool process_and_close_socket(socket_t sock) override;

    bool ServeRequests(int fd, SSL *ssl);
    bool ServeTls(int fd);
    bool ServeTunnel(int fd);
    bool RefusesSecure(const std::string &hostLabel, const std::string &target);
    bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }

    FaultSet &faults_;
    RequestLog &log_;
    const TlsContext *tls_;
};

} // namespace devserver
