#pragma once

// Plain POSIX sockets on loopback for tests that need what Qt's server hides:
// a listen backlog that is full (so that connection attempts go unanswered),
// a close that resets, and telling a reset from an orderly close. Everything
// is single-threaded: a connection completes in the kernel before accept().

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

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
    // receiveBuffer (bytes, 0: the system's) is inherited by every accepted
    // connection; set before listening, it also keeps the window it offers small.
    explicit LoopbackListener(const char *address = "127.0.0.1", quint16 port = 0, int backlog = 16,
                              int receiveBuffer = 0)
    {
        LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM, 0));
        const int yes = 1;
        ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (receiveBuffer > 0)
            ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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
    [[nodiscard]] int fd() const { return m_socket.fd(); }
    void close() { m_socket.close(); }

    // A connection waits in the queue to be accepted.
    [[nodiscard]] bool hasPending() const
    {
        pollfd p {m_socket.fd(), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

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

// A clock that misbehaves in one of several ways, serving any number of
// connections at once on its own thread. A test that holds the sender inside
// its pauses lets it go on only once the peer isQuiet(): then the peer has
// done what it does to every connection that has reached it, whatever the
// machine's speed.
class FaultyPeer
{
public:
    enum class Behaviour
    {
        ResetsMidMessage, // reads a few bytes of the first message, then resets
        ClosesAfterFirstMessage, // reads the first message, then ends in order
        ReadsNothing, // accepts and never reads: the buffers fill
        FloodsBack, // reads everything and sends back without end
        Trickles, // reads everything and sends back a byte now and then
    };
    static constexpr qsizetype kResetAfterBytes = 8;
    static constexpr qint64 kTrickleEveryMs = 20;
    // Buffers on both ends of a connection to a peer that reads nothing,
    // raised by the system to the least it allows: a message of a few tens
    // of kilobytes no longer fits into them.
    static constexpr int kSmallBuffer = 1024;

    FaultyPeer(Behaviour behaviour, const char *address, quint16 port)
        : m_behaviour(behaviour),
          m_listener(address, port, 16, behaviour == Behaviour::ReadsNothing ? kSmallBuffer : 0),
          m_thread([this] { serve(); })
    { }
    ~FaultyPeer()
    {
        m_stop.store(true);
        m_thread.join();
    }
    [[nodiscard]] bool isListening() const { return m_listener.isListening(); }
    [[nodiscard]] quint16 port() const { return m_listener.port(); }

    // No connection waits to be accepted, and every accepted one has been
    // given its treatment (the peer's part of it is over, or needs no waiting).
    [[nodiscard]] bool isQuiet() const
    {
        QMutexLocker lock(&m_mutex);
        if (m_listener.hasPending())
            return false;
        return std::all_of(m_connections.cbegin(), m_connections.cend(),
                           [](const Connection &c) { return c.treated; });
    }
    [[nodiscard]] int accepted() const
    {
        QMutexLocker lock(&m_mutex);
        return m_accepted;
    }
    // A peer that read nothing reads from now on: behind what it was sent
    // it finds whether the sender has ended the connection.
    void startReading() { m_reading.store(true); }

    // Connections that are over, by either side's doing.
    [[nodiscard]] int ended() const
    {
        QMutexLocker lock(&m_mutex);
        return m_ended;
    }

private:
    struct Connection
    {
        LoopbackSocket socket;
        QByteArray received;
        bool treated = false;
        QElapsedTimer lastSent;
    };

    void serve()
    {
        const QByteArray chunk(64 * 1024, 'F');
        char buffer[4096];
        while (!m_stop.load()) {
            std::vector<pollfd> fds {{m_listener.fd(), POLLIN, 0}};
            {
                QMutexLocker lock(&m_mutex);
                for (const Connection &c : m_connections)
                    fds.push_back({c.socket.fd(), events(), 0});
            }
            if (::poll(fds.data(), fds.size(), int(kTrickleEveryMs / 2)) < 0)
                continue;
            QMutexLocker lock(&m_mutex);
            if (fds.front().revents & POLLIN)
                accept();
            // The connections polled are the first ones: accept() appends.
            for (std::size_t i = 1; i < fds.size(); ++i) {
                Connection &c = m_connections.at(i - 1);
                const short revents = fds.at(i).revents;
                if (revents & (POLLIN | POLLHUP | POLLERR))
                    take(c, revents, buffer, sizeof buffer);
                if (!c.socket.isValid())
                    continue;
                if (m_behaviour == Behaviour::FloodsBack && (revents & POLLOUT))
                    ::send(c.socket.fd(), chunk.constData(), size_t(chunk.size()),
                           MSG_NOSIGNAL | MSG_DONTWAIT);
                if (m_behaviour == Behaviour::Trickles && c.lastSent.elapsed() >= kTrickleEveryMs) {
                    ::send(c.socket.fd(), "T", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                    c.lastSent.start();
                }
            }
            m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                               [](const Connection &c) { return !c.socket.isValid(); }),
                                m_connections.end());
        }
    }

    [[nodiscard]] short events() const
    {
        switch (m_behaviour) {
        case Behaviour::ReadsNothing:
            return m_reading.load() ? POLLIN : 0;
        case Behaviour::FloodsBack:
            return POLLIN | POLLOUT;
        default:
            return POLLIN;
        }
    }

    void accept()
    {
        LoopbackSocket socket(::accept(m_listener.fd(), nullptr, nullptr));
        if (!socket.isValid())
            return;
        ++m_accepted;
        Connection c;
        c.socket = std::move(socket);
        c.lastSent.start();
        // These need nothing from the sender to do their part.
        c.treated = m_behaviour == Behaviour::ReadsNothing || m_behaviour == Behaviour::FloodsBack ||
            m_behaviour == Behaviour::Trickles;
        if (m_behaviour == Behaviour::ReadsNothing)
            shrinkSenderBuffer(c.socket.fd());
        m_connections.push_back(std::move(c));
    }

    void take(Connection &c, short revents, char *buffer, std::size_t size)
    {
        if (m_behaviour == Behaviour::ReadsNothing && !m_reading.load()) {
            // Only a reset wakes it.
            end(c);
            return;
        }
        if (m_behaviour == Behaviour::ResetsMidMessage) {
            ::recv(c.socket.fd(), buffer, std::size_t(kResetAfterBytes), MSG_DONTWAIT);
            c.treated = true;
            c.socket.resetClose();
            ++m_ended;
            return;
        }
        const ssize_t n = ::recv(c.socket.fd(), buffer, size, MSG_DONTWAIT);
        if (n > 0) {
            c.received.append(buffer, qsizetype(n));
            // The first message's end byte.
            if (m_behaviour == Behaviour::ClosesAfterFirstMessage && c.received.contains('\x03')) {
                c.treated = true;
                end(c);
            }
            return;
        }
        if (n == 0 || errno != EAGAIN || (revents & (POLLHUP | POLLERR)))
            end(c);
    }

    void end(Connection &c)
    {
        c.treated = true;
        c.socket.close();
        ++m_ended;
    }

    // The sender is in this process: find its end of the connection and give
    // it the smallest send buffer, as a clock's own network stack would have.
    static void shrinkSenderBuffer(int accepted)
    {
        sockaddr_in local {};
        sockaddr_in remote {};
        socklen_t length = sizeof local;
        ::getsockname(accepted, reinterpret_cast<sockaddr *>(&local), &length);
        length = sizeof remote;
        ::getpeername(accepted, reinterpret_cast<sockaddr *>(&remote), &length);
        const auto same = [](const sockaddr_in &a, const sockaddr_in &b) {
            return a.sin_family == b.sin_family && a.sin_port == b.sin_port &&
                a.sin_addr.s_addr == b.sin_addr.s_addr;
        };
        for (const QString &name :
             QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
            const int fd = name.toInt();
            sockaddr_in mine {};
            sockaddr_in theirs {};
            socklen_t mineLength = sizeof mine;
            socklen_t theirsLength = sizeof theirs;
            if (fd == accepted || ::getsockname(fd, reinterpret_cast<sockaddr *>(&mine), &mineLength) != 0 ||
                ::getpeername(fd, reinterpret_cast<sockaddr *>(&theirs), &theirsLength) != 0)
                continue;
            if (same(mine, remote) && same(theirs, local))
                ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSmallBuffer, sizeof kSmallBuffer);
        }
    }

    const Behaviour m_behaviour;
    LoopbackListener m_listener;
    mutable QMutex m_mutex;
    std::vector<Connection> m_connections;
    int m_accepted = 0;
    int m_ended = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_reading {false};
    std::thread m_thread;
};
