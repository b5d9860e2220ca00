#pragma once

// Plain POSIX sockets on loopback for tests that need what Qt's server hides:
// a listen backlog that is full (so that connection attempts go unanswered),
// a close that resets, and telling a reset from an orderly close. Everything
// is single-threaded: a connection completes in the kernel before accept().

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>

class LoopbackSocket
{
public:
    LoopbackSocket() = default;
    explicit LoopbackSocket(int fd) : m_fd(fd) { }
    LoopbackSocket(LoopbackSocket &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    LoopbackSocket &operator=(LoopbackSocket &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~LoopbackSocket() { close(); }

    [[nodiscard]] bool isValid() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Closes with a reset instead of an orderly end.
    void resetClose()
    {
        linger option {1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
        close();
    }

    bool send(const QByteArray &bytes) const
    {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    struct Received
    {
        QByteArray bytes;
        bool ended = false; // orderly end seen
        bool reset = false; // the peer reset the connection
    };
    // Reads until the peer ends or resets the connection, or the time is up.
    Received receiveAll(int timeoutMs) const
    {
        Received received;
        QElapsedTimer timer;
        timer.start();
        char buffer[4096];
        while (timer.elapsed() < timeoutMs) {
            pollfd p {m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(timeoutMs - timer.elapsed())) <= 0)
                break;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                received.bytes.append(buffer, qsizetype(n));
                continue;
            }
            (n == 0 ? received.ended : received.reset) = true;
            break;
        }
        return received;
    }

private:
    int m_fd = -1;
};

class LoopbackListener
{
public:
    // port 0 picks a free one; backlog 0 lets one connection wait in the
    // queue, after which further attempts are not answered at all.
    explicit LoopbackListener(const char *address = "127.0.0.1", quint16 port = 0, int backlog = 16)
    {
        LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM, 0));
        const int yes = 1;
        ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &sa.sin_addr);
        if (::bind(socket.fd(), reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 ||
            ::listen(socket.fd(), backlog) != 0)
            return;
        socklen_t length = sizeof sa;
        ::getsockname(socket.fd(), reinterpret_cast<sockaddr *>(&sa), &length);
        m_port = ntohs(sa.sin_port);
        m_socket = std::move(socket);
    }

    [[nodiscard]] bool isListening() const { return m_socket.isValid(); }
    [[nodiscard]] quint16 port() const { return m_port; }
    void close() { m_socket.close(); }

    // A connection waiting in the queue, or an invalid socket after the time.
    LoopbackSocket accept(int timeoutMs = 2000) const
    {
        pollfd p {m_socket.fd(), POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return LoopbackSocket();
        return LoopbackSocket(::accept(m_socket.fd(), nullptr, nullptr));
    }

private:
    LoopbackSocket m_socket;
    quint16 m_port = 0;
};

// Connects a plain socket (used to fill a listener's queue).
inline LoopbackSocket loopbackConnect(const char *address, quint16 port)
{
    LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &sa.sin_addr);
    if (::connect(socket.fd(), reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0)
        socket.close();
    return socket;
}

// A listener whose queue is full: connection attempts to it get no answer,
// as from an address where nothing answers. Holds the queued connection.
struct SilentListener
{
    explicit SilentListener(const char *address = "127.0.0.1", quint16 port = 0)
        : listener(address, port, 0), filler(loopbackConnect(address, listener.port()))
    { }
    LoopbackListener listener;
    LoopbackSocket filler;
};

// A clock that goes away: accepts every connection on its own thread and,
// a moment later, closes it in order or resets it. The moment lets the
// client finish connecting first (a connection reset while the client is
// still connecting is tried again by the client's socket layer).
class VanishingPeer
{
public:
    VanishingPeer(const char *address, quint16 port, bool reset, int delayMs = 50)
        : m_listener(address, port), m_thread([this, reset, delayMs] {
              while (!m_stop.load()) {
                  LoopbackSocket socket = m_listener.accept(50);
                  if (!socket.isValid())
                      continue;
                  ::usleep(useconds_t(delayMs) * 1000);
                  reset ? socket.resetClose() : socket.close();
                  m_count.fetch_add(1);
              }
          })
    { }
    ~VanishingPeer()
    {
        m_stop.store(true);
        m_thread.join();
    }
    [[nodiscard]] bool isListening() const { return m_listener.isListening(); }
    [[nodiscard]] quint16 port() const { return m_listener.port(); }
    [[nodiscard]] int connections() const { return m_count.load(); }

private:
    LoopbackListener m_listener;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_count {0};
    std::thread m_thread;
};

// A clock that sends bytes back without end, as fast as the connection takes
// them, while it reads what it is sent, until the sender closes. Serves one
// connection.
class FloodingPeer
{
public:
    static constexpr qsizetype kChunk = 64 * 1024;

    explicit FloodingPeer(const char *address)
        : m_listener(address), m_thread([this] {
              LoopbackSocket socket = m_listener.accept(20000);
              if (!socket.isValid())
                  return;
              const QByteArray chunk(kChunk, 'F');
              char buffer[4096];
              while (!m_stop.load()) {
                  pollfd p {socket.fd(), POLLIN | POLLOUT, 0};
                  if (::poll(&p, 1, 50) <= 0)
                      continue;
                  if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                      const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT);
                      if (n > 0) {
                          m_received.append(buffer, qsizetype(n));
                          continue;
                      }
                      if (n == 0 || errno != EAGAIN) {
                          (n == 0 ? m_ended : m_reset) = true;
                          break;
                      }
                  }
                  if (p.revents & POLLOUT) {
                      const ssize_t n = ::send(socket.fd(), chunk.constData(), size_t(chunk.size()),
                                               MSG_NOSIGNAL | MSG_DONTWAIT);
                      if (n > 0)
                          m_sent.fetch_add(n);
                  }
              }
              m_done.store(true);
          })
    { }
    ~FloodingPeer()
    {
        m_stop.store(true);
        m_thread.join();
    }
    [[nodiscard]] bool isListening() const { return m_listener.isListening(); }
    [[nodiscard]] quint16 port() const { return m_listener.port(); }
    [[nodiscard]] qint64 sent() const { return m_sent.load(); }
    // Once done: what it got, and how the connection ended.
    [[nodiscard]] bool done() const { return m_done.load(); }
    [[nodiscard]] const QByteArray &received() const { return m_received; }
    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] bool reset() const { return m_reset; }

private:
    LoopbackListener m_listener;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_done {false};
    std::atomic<qint64> m_sent {0};
    QByteArray m_received;
    bool m_ended = false;
    bool m_reset = false;
    std::thread m_thread;
};

// A clock that notes when each piece of what it is sent arrives, until the
// sender closes. Serves one connection.
class TimingPeer
{
public:
    struct Arrival
    {
        qint64 atMs; // since the connection was accepted
        QByteArray bytes; // empty: the orderly end
    };

    explicit TimingPeer(const char *address)
        : m_listener(address), m_thread([this] {
              LoopbackSocket socket = m_listener.accept(20000);
              if (!socket.isValid())
                  return;
              QElapsedTimer clock;
              clock.start();
              char buffer[4096];
              for (;;) {
                  const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
                  if (n < 0)
                      break;
                  m_arrivals.append(Arrival {clock.elapsed(), QByteArray(buffer, qsizetype(n))});
                  if (n == 0)
                      break;
              }
          })
    { }
    ~TimingPeer() { join(); }
    [[nodiscard]] bool isListening() const { return m_listener.isListening(); }
    [[nodiscard]] quint16 port() const { return m_listener.port(); }
    // Waits for the connection's end; then the arrivals are there.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    [[nodiscard]] const QList<Arrival> &arrivals() const { return m_arrivals; }

private:
    LoopbackListener m_listener;
    QList<Arrival> m_arrivals;
    std::thread m_thread;
};
