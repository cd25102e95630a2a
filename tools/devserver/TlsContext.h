#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

// The certificate and key the devserver presents on TLS connections, both to
// clients of the course service and inside CONNECT tunnels.
namespace devserver {

class TlsContext
{
public:
    // Null with `error` set when the PEM files cannot be used.
    static std::unique_ptr<TlsContext> Load(const std::string &certFile, const std::string &keyFile,
                                            std::string &error);
    ~TlsContext();
    TlsContext(const TlsContext &) = delete;
    TlsContext &operator=(const TlsContext &) = delete;

    // Runs the server side of the handshake on `fd`; null when it fails.
    SSL *Accept(int fd) const;

private:
    explicit TlsContext(SSL_CTX *ctx);
    SSL_CTX *const ctx_;
};

} // namespace devserver
