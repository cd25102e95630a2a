/*
 * Wraps one OpenSSL server context: Load builds it from PEM files, and Accept then makes a
 * separate SSL object from it for one connection. The caller owns that object and still has to
 * close the descriptor, which SSL_free leaves open.
 */
#include "TlsContext.h"

#include <openssl/err.h>

namespace devserver {

namespace {

std::string LastError()
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

} // namespace

std::unique_ptr<TlsContext> TlsContext::Load(const std::string &certFile, const std::string &keyFile,
                                             std::string &error)
{
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = LastError();
        return nullptr;
    }
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1
        || SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_check_private_key(ctx) != 1) {
        error = LastError();
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return std::unique_ptr<TlsContext>(new TlsContext(ctx));
}

TlsContext::TlsContext(SSL_CTX *ctx)
    : ctx_(ctx)
{
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(ctx_);
}

SSL *TlsContext::Accept(int fd) const
{
    SSL *ssl = SSL_new(ctx_);
    if (!ssl)
        return nullptr;
    if (SSL_set_fd(ssl, fd) != 1 || SSL_accept(ssl) != 1) {
        // OpenSSL queues errors per thread, so leftovers from this handshake could be taken for
        // the failure of a later call.
        ERR_clear_error();
        SSL_free(ssl);
        return nullptr;
    }
    return ssl;
}

} // namespace devserver
