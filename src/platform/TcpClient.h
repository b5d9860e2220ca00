#pragma once

#include "platform/Result.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class HostLookup;
class QHostAddress;
class QHostInfo;
class QTcpSocket;

// An asynchronous TCP client for a thread that runs an event loop, so that one
// thread serves many connections at once. Each operation returns at once and
// later calls its completion on this thread, never from inside the call.
// Failures carry the socket layer's own wording ("Connection refused",
// "Socket operation timed out", "Host not found", ...), which is what the
// transfer log shows. One operation at a time; destroying the client drops
// the connection, and a completion still pending is then never called.
//
// Whatever the peer sends is thrown away as it arrives, at most
// kInputChunkBytes at a time: memory stays bounded however much a peer
// sends, and the close finds no unread input (which would turn an orderly
// close into a reset on most systems).
class TcpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultConnectTimeoutMs = 1000;
    static constexpr int kDefaultWriteTimeoutMs = 1000;
    static constexpr qint64 kInputChunkBytes = qint64 {16} * 1024;

    using Done = std::function<void(Result<void>)>;

    // Why a connection did not come about, for a caller that words the
    // reasons itself; the completion's error still carries the socket
    // layer's wording.
    enum class ConnectFailure
    {
        None, // connected, or no attempt yet
        Refused, // nothing listens on the port
        TimedOut, // no answer within the connect time-out
        HostNotFound, // the name does not stand for an address
        AddressRefused, // the name stands for an address the address check refuses
        Other,
    };
    static ConnectFailure connectFailureOf(QAbstractSocket::SocketError error);

    // Looks a host name up and calls `done` on the receiver's thread; returns
    // an id for QHostInfo::abortHostLookup(), or -1. Tests give their own;
    // without one, HostLookup looks it up on a thread that nobody waits for.
    using Lookup = std::function<int(const QString &name, QObject *receiver,
                                     std::function<void(const QHostInfo &)> done)>;
    // Whether a connection may go to an address a host name stands for.
    using AddressCheck = std::function<Result<void>(const QString &name, const QHostAddress &address)>;

    explicit TcpClient(QObject *parent = nullptr);
    ~TcpClient() override;
    TcpClient(const TcpClient &) = delete;
    TcpClient &operator=(const TcpClient &) = delete;

    void setHost(const QString &host) { m_host = host; }
    [[nodiscard]] const QString &host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    [[nodiscard]] quint16 port() const { return m_port; }
    // The time-out covers the name look-up as well as the connection itself.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // How long a write may wait for the system to take its bytes, and a close
    // for the connection to end.
    void setWriteTimeout(int ms) { m_writeTimeoutMs = ms; }

    // With a check, a host name is looked up first and every address it
    // stands for is checked before any is contacted: one refused address
    // fails the connection (AddressRefused, with the check's reason), so a
    // name that a block list answers with 0.0.0.0 never reaches this
    // computer. The connection then goes to the first address found.
    void setAddressCheck(AddressCheck check) { m_addressCheck = std::move(check); }
    void setLookup(Lookup lookup) { m_lookup = std::move(lookup); }

    // Connects to host:port; any earlier connection is dropped first.
    void connectToHost(Done done);
    [[nodiscard]] bool isConnected() const;
    // Of the last connectToHost(), once its completion has been called.
    [[nodiscard]] ConnectFailure lastConnectFailure() const { return m_connectFailure; }

    // Writes the whole array; done once the system has taken all of it.
    void write(const QByteArray &bytes, Done done);

    // Sends what is still queued, then ends the connection in order.
    void closeGracefully(Done done);

    // Drops the connection at once, whatever its state; a pending completion
    // is not called. Never fails.
    void abort();

    // Bytes the peer sent since the connection was made, all thrown away.
    [[nodiscard]] qint64 inputDiscarded() const { return m_inputDiscarded; }

private:
    enum class Pending
    {
        None,
        Connect,
        Write,
        Close,
    };

    void begin(Pending pending, Done done, int timeoutMs);
    // Ends the pending operation and calls its completion from the event loop.
    void complete(Result<void> result);
    void completeLater(Done done, Result<void> result);
    void onLookedUp(const QHostInfo &info);
    void onConnected();
    void onError();
    void onBytesWritten();
    void onDisconnected();
    void onTimeout();
    void discardInput();
    [[nodiscard]] Error socketError() const;

    QString m_host;
    quint16 m_port = 0;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    int m_writeTimeoutMs = kDefaultWriteTimeoutMs;
    QTcpSocket *m_socket = nullptr;
    QTimer m_timer;
    Pending m_pending = Pending::None;
    Done m_done;
    qint64 m_inputDiscarded = 0;
    ConnectFailure m_connectFailure = ConnectFailure::None;
    quint64 m_generation = 0; // counts abort()s
    AddressCheck m_addressCheck;
    Lookup m_lookup;
    int m_lookupId = -1;
    std::unique_ptr<HostLookup> m_hostLookup;
};
