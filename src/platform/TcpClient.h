#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

// A blocking TCP client for a worker thread (or a program without windows):
// every call returns when its work is done or has failed. Failures carry the
// socket layer's own wording ("Connection refused", "Socket operation timed
// out", "Host not found", ...), which is what the transfer log shows.
// Use it on one thread only: the thread it connects on.
class TcpClient
{
public:
    static constexpr int kDefaultConnectTimeoutMs = 1000;
    static constexpr int kDefaultWriteTimeoutMs = 1000;

    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient &) = delete;
    TcpClient &operator=(const TcpClient &) = delete;
    TcpClient(TcpClient &&other) noexcept;
    TcpClient &operator=(TcpClient &&other) noexcept;

    void setHost(const QString &host) { m_host = host; }
    [[nodiscard]] const QString &host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    [[nodiscard]] quint16 port() const { return m_port; }
    // The time-out covers the name look-up as well as the connection itself.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setWriteTimeout(int ms) { m_writeTimeoutMs = ms; }

    // Connects to host:port; any earlier connection is dropped first.
    Result<void> connectToHost();
    [[nodiscard]] bool isConnected() const;

    // Writes the whole array and waits until the system has taken it.
    Result<void> write(const QByteArray &bytes);

    // Throws away whatever the peer has sent that was not read, so that the
    // close that follows is an orderly one (a close with unread input resets
    // the connection on most systems).
    void clearInput();

    // Sends what is still queued, then ends the connection in order.
    Result<void> closeGracefully();

    // Drops the connection at once, whatever its state. Never fails.
    void disconnect();

private:
    [[nodiscard]] Error socketError() const;

    QString m_host;
    quint16 m_port = 0;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    int m_writeTimeoutMs = kDefaultWriteTimeoutMs;
    std::unique_ptr<QTcpSocket> m_socket;
};
