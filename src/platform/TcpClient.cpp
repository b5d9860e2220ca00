#include "platform/TcpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace {
// A peer that never stops sending must not keep the close waiting for ever.
constexpr int kMaxInputReads = 256;

QString timedOutText()
{
    return QCoreApplication::translate("QAbstractSocket", "Socket operation timed out");
}

QString notConnectedText()
{
    return QCoreApplication::translate("QAbstractSocket", "Socket is not connected");
}
} // namespace

TcpClient::TcpClient() = default;

TcpClient::TcpClient(TcpClient &&other) noexcept = default;
TcpClient &TcpClient::operator=(TcpClient &&other) noexcept = default;

TcpClient::~TcpClient()
{
    disconnect();
}

Result<void> TcpClient::connectToHost()
{
    disconnect();
    m_socket = std::make_unique<QTcpSocket>();
    QTcpSocket *socket = m_socket.get();

    // The socket's own blocking wait would look a name up without any limit;
    // a local loop with one timer bounds the look-up and the connection alike.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    QObject::connect(socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    socket->connectToHost(m_host, m_port);
    const auto settled = [socket] {
        return socket->state() == QAbstractSocket::ConnectedState ||
            socket->state() == QAbstractSocket::UnconnectedState;
    };
    if (!settled()) {
        timer.start(m_connectTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return {};

    const Error error = timedOut ? Error {timedOutText()} : socketError();
    disconnect();
    return error;
}

bool TcpClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

Result<void> TcpClient::write(const QByteArray &bytes)
{
    if (!isConnected())
        return socketError();
    if (m_socket->write(bytes) != bytes.size())
        return socketError();
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(m_writeTimeoutMs))
            return socketError();
    }
    return {};
}

void TcpClient::clearInput()
{
    if (!m_socket)
        return;
    m_socket->readAll();
    // Take in what the system still holds for us, without waiting for more.
    for (int reads = 0; reads < kMaxInputReads && isConnected(); ++reads) {
        if (!m_socket->waitForReadyRead(0))
            break;
        m_socket->readAll();
    }
    m_socket->readAll();
}

Result<void> TcpClient::closeGracefully()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState)
        return {};
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState &&
        !m_socket->waitForDisconnected(m_writeTimeoutMs))
        return socketError();
    return {};
}

void TcpClient::disconnect()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

Error TcpClient::socketError() const
{
    if (m_socket && m_socket->error() != QAbstractSocket::UnknownSocketError)
        return Error {m_socket->errorString()};
    return Error {notConnectedText()};
}
