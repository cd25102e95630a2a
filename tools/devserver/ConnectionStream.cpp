/*
 * Moves bytes between httplib and one client, through TLS when an SSL object was given and through
 * the plain socket otherwise. Reads go through a buffer that is refilled only when empty, and each
 * wait looks at buffered data before polling the socket. Sever sets a flag that makes later reads
 * and writes fail. CurrentScope publishes the stream to code running on the same thread.
 */
#include "ConnectionStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace devserver {

namespace {

// Bounds how long WaitForRequest takes to notice that it should stop.
constexpr int kPollSliceMs = 100;
thread_local ConnectionStream *t_current = nullptr;

// For other address families ip becomes empty and port keeps its value.
void AddressOf(const sockaddr_storage &addr, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto &a = reinterpret_cast<const sockaddr_in &>(addr);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto &a = reinterpret_cast<const sockaddr_in6 &>(addr);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    ip = text;
}

} // namespace

ConnectionStream::ConnectionStream(int fd, SSL *ssl, int timeoutMs)
    : fd_(fd)
    , ssl_(ssl)
    , timeoutMs_(timeoutMs)
{
}

ConnectionStream::~ConnectionStream()
{
    if (ssl_) {
        // A severed connection gets no TLS closing message, so the peer sees it break off. The
        // socket itself stays open for its owner to close.
        if (!severed_)
            SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
}

bool ConnectionStream::Buffered() const
{
    // Bytes that OpenSSL has already decrypted no longer show up in poll, so without this check a
    // wait could run out with data at hand.
    return bufferStart_ < bufferEnd_ || (ssl_ && SSL_pending(ssl_) > 0);
}

bool ConnectionStream::WaitReadable(int timeoutMs) const
{
    if (Buffered())
        return true;
    pollfd p{fd_, POLLIN, 0};
    // Hang-up and error count as readable, so that the following read reports them.
    return poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

bool ConnectionStream::is_readable() const
{
    return !severed_ && WaitReadable(timeoutMs_);
}

bool ConnectionStream::is_writable() const
{
    if (severed_)
        return false;
    pollfd p{fd_, POLLOUT, 0};
    return poll(&p, 1, timeoutMs_) > 0 && (p.revents & POLLOUT) && !PeerClosed();
}

bool ConnectionStream::PeerClosed() const
{
    pollfd p{fd_, POLLRDHUP, 0};
    // A timeout of 0 only asks for the present state. poll reports POLLHUP and POLLERR without
    // being asked.
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    if (severed_)
        return -1;
    if (bufferStart_ == bufferEnd_) {
        if (!is_readable())
            return -1;
        const ssize_t n = ssl_ ? SSL_read(ssl_, buffer_, int(kBufferSize)) : recv(fd_, buffer_, kBufferSize, 0);
        // 0 tells the caller that the stream ended, -1 that it failed.
        if (n <= 0)
            return n < 0 ? -1 : 0;
        bufferStart_ = 0;
        bufferEnd_ = std::size_t(n);
    }
    // Hands out at most what is buffered: after receiving 500 bytes, a read of 200 leaves 300 for
    // the next call.
    const std::size_t n = std::min(size, bufferEnd_ - bufferStart_);
    std::copy_n(buffer_ + bufferStart_, n, ptr);
    bufferStart_ += n;
    return ssize_t(n);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        if (severed_)
            return -1;
        // A call may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL
        // turns a closed peer into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ssl_ ? SSL_write(ssl_, ptr + done, int(size - done))
                               : send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            return -1;
        done += std::size_t(n);
    }
    return ssize_t(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    // On failure ip and port are left as the caller set them.
    if (getpeername(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        AddressOf(addr, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        AddressOf(addr, ip, port);
}

bool ConnectionStream::WaitForRequest(int timeoutMs, const std::function<bool()> &stopping)
{
    // Time is counted in whole slices: a timeout of 250 allows three, so up to 300 ms.
    for (int waited = 0; waited < timeoutMs; waited += kPollSliceMs) {
        if (severed_ || stopping())
            return false;
        if (WaitReadable(kPollSliceMs))
            return true;
    }
    return false;
}

void ConnectionStream::Sever()
{
    // Set before the shutdown, so a thread woken by it already finds the stream severed.
    severed_ = true;
    shutdown(fd_, SHUT_RDWR);
}

ConnectionStream *ConnectionStream::Current()
{
    return t_current;
}

ConnectionStream::CurrentScope::CurrentScope(ConnectionStream *stream)
{
    t_current = stream;
}

ConnectionStream::CurrentScope::~CurrentScope()
{
    // Resets to null, not to an earlier stream, so scopes must not be nested on one thread.
    t_current = nullptr;
}

} // namespace devserver
