#pragma once

#include <httplib.h>

#include <openssl/ssl.h>

#include <atomic>
#include <functional>

// One client connection as httplib reads and writes it, over the plain socket
// or over TLS. The devserver drives its own connection loop so that it can
// take CONNECT tunnels and TLS on the same port and can cut a connection on
// purpose.
namespace devserver {

class ConnectionStream : public httplib::Stream
{
public:
    // Takes ownership of `ssl` (may be null); never of the socket.
    ConnectionStream(int fd, SSL *ssl, int timeoutMs);
    ~ConnectionStream() override;
    ConnectionStream(const ConnectionStream &) = delete;
    ConnectionStream &operator=(const ConnectionStream &) = delete;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return fd_; }

    bool Secure() const { return ssl_ != nullptr; }
    // Waits until the next request starts to arrive; false when the peer
    // closed, the time ran out or `stopping` says so.
    bool WaitForRequest(int timeoutMs, const std::function<bool()> &stopping);
    // The peer has closed or reset the connection.
    bool PeerClosed() const;
    // Ends the connection at once: the peer sees it close, writes fail.
    void Sever();
    bool Severed() const { return severed_; }

    // The stream whose request the calling thread is handling, or null.
    static ConnectionStream *Current();
    class CurrentScope
    {
    public:
        explicit CurrentScope(ConnectionStream *stream);
        ~CurrentScope();
    };

private:
    bool Buffered() const;
    bool WaitReadable(int timeoutMs) const;

    const int fd_;
    SSL *const ssl_;
    const int timeoutMs_;
    std::atomic<bool> severed_{false};
    static constexpr std::size_t kBufferSize = 16384;
    char buffer_[kBufferSize];
    std::size_t bufferStart_ = 0;
    std::size_t bufferEnd_ = 0;
};

} // namespace devserver
