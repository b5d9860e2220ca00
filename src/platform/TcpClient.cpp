#include "platform/TcpClient.h"

#include "platform/HostLookup.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {
// A peer that never stops sending must not keep the close waiting for ever.
constexpr int kMaxCloseReads = 256;

QString timedOutText()
{
    return QCoreApplication::translate("QAbstractSocket", "Socket operation timed out");
}

QString notConnectedText()
{
    return QCoreApplication::translate("QAbstractSocket", "Socket is not connected");
}
} // namespace

TcpClient::TcpClient(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TcpClient::onTimeout);
}

TcpClient::~TcpClient()
{
    abort();
}

TcpClient::ConnectFailure TcpClient::connectFailureOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return ConnectFailure::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return ConnectFailure::TimedOut;
    case QAbstractSocket::HostNotFoundError:
        return ConnectFailure::HostNotFound;
    default:
        return ConnectFailure::Other;
    }
}

void TcpClient::connectToHost(Done done)
{
    abort();
    m_inputDiscarded = 0;
    m_connectFailure = ConnectFailure::None;
    m_socket = new QTcpSocket(this);
    // Qt stops reading from the system when this much waits unread, so a
    // flood stays in the system's buffers until it is thrown away here.
    m_socket->setReadBufferSize(kInputChunkBytes);
    connect(m_socket, &QAbstractSocket::connected, this, &TcpClient::onConnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &TcpClient::onError);
    connect(m_socket, &QIODevice::bytesWritten, this, &TcpClient::onBytesWritten);
    connect(m_socket, &QAbstractSocket::disconnected, this, &TcpClient::onDisconnected);
    connect(m_socket, &QIODevice::readyRead, this, &TcpClient::discardInput);
    begin(Pending::Connect, std::move(done), m_connectTimeoutMs);
    if (QHostAddress literal; literal.setAddress(m_host)) {
        m_socket->connectToHost(m_host, m_port);
        return;
    }
    const quint64 generation = m_generation;
    auto looked = [this, generation](const QHostInfo &info) {
        if (generation == m_generation && m_pending == Pending::Connect) {
            m_lookupId = -1;
            onLookedUp(info);
        }
    };
    if (m_lookup) {
        m_lookupId = m_lookup(m_host, this, std::move(looked));
        return;
    }
    // Not Qt's look-up: the program's exit waits for its threads, so an
    // unresponsive DNS server held every exit for the resolver's time-outs.
    if (!m_hostLookup)
        m_hostLookup = std::make_unique<HostLookup>(this);
    m_hostLookup->start(m_host, [looked](const Result<HostLookup::Addresses> &found) {
        QHostInfo info;
        if (found) {
            info.setAddresses(*found);
        } else {
            info.setError(QHostInfo::HostNotFound);
            info.setErrorString(found.error().message);
        }
        looked(info);
    });
}

void TcpClient::onLookedUp(const QHostInfo &info)
{
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        m_connectFailure = ConnectFailure::HostNotFound;
        Done done = std::exchange(m_done, nullptr);
        abort();
        completeLater(std::move(done), Error {info.errorString()});
        return;
    }
    for (const QHostAddress &address : m_addressCheck ? info.addresses() : QList<QHostAddress>()) {
        if (auto checked = m_addressCheck(m_host, address); !checked) {
            m_connectFailure = ConnectFailure::AddressRefused;
            Done done = std::exchange(m_done, nullptr);
            abort();
            completeLater(std::move(done), checked.error());
            return;
        }
    }
    // The clocks speak IPv4: a name that stands for both kinds is reached at
    // its first IPv4 address.
    const QList<QHostAddress> addresses = info.addresses();
    const auto ipv4 = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress &address) {
        return address.protocol() == QAbstractSocket::IPv4Protocol;
    });
    m_socket->connectToHost(ipv4 != addresses.end() ? *ipv4 : addresses.constFirst(), m_port);
}

bool TcpClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpClient::write(const QByteArray &bytes, Done done)
{
    if (!isConnected() || m_socket->write(bytes) != bytes.size()) {
        completeLater(std::move(done), socketError());
        return;
    }
    if (m_socket->bytesToWrite() == 0) {
        completeLater(std::move(done), {});
        return;
    }
    begin(Pending::Write, std::move(done), m_writeTimeoutMs);
}

void TcpClient::closeGracefully(Done done)
{
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
        completeLater(std::move(done), {});
        return;
    }
    // Bytes the system holds for us that the event loop has not taken yet
    // would turn the close into a reset: take them now, without waiting for
    // more, and no more often than a flood allows.
    discardInput();
    for (int reads = 0; reads < kMaxCloseReads && m_socket && isConnected(); ++reads) {
        if (!m_socket->waitForReadyRead(0))
            break;
        discardInput();
    }
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
        completeLater(std::move(done), {});
        return;
    }
    begin(Pending::Close, std::move(done), m_writeTimeoutMs);
    m_socket->disconnectFromHost();
    if (m_pending == Pending::Close && m_socket->state() == QAbstractSocket::UnconnectedState)
        complete({});
}

void TcpClient::abort()
{
    ++m_generation;
    m_timer.stop();
    m_pending = Pending::None;
    m_done = nullptr;
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(std::exchange(m_lookupId, -1));
    if (m_hostLookup)
        m_hostLookup->abandon();
    if (!m_socket)
        return;
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    // This may run inside one of the socket's own signals.
    socket->deleteLater();
}

void TcpClient::begin(Pending pending, Done done, int timeoutMs)
{
    m_pending = pending;
    m_done = std::move(done);
    m_timer.start(timeoutMs);
}

void TcpClient::complete(Result<void> result)
{
    m_timer.stop();
    m_pending = Pending::None;
    completeLater(std::exchange(m_done, nullptr), std::move(result));
}

void TcpClient::completeLater(Done done, Result<void> result)
{
    if (!done)
        return;
    // Queued on this object: dropped with it, so a completion never reaches
    // an owner that has destroyed the client meanwhile; one that has called
    // abort() since does not get it either.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, done = std::move(done), result = std::move(result)] {
            if (generation == m_generation)
                done(result);
        },
        Qt::QueuedConnection);
}

void TcpClient::onConnected()
{
    if (m_pending == Pending::Connect)
        complete({});
}

void TcpClient::onError()
{
    switch (m_pending) {
    case Pending::Connect: {
        const Error error = socketError();
        m_connectFailure = connectFailureOf(m_socket->error());
        Done done = std::exchange(m_done, nullptr);
        abort();
        completeLater(std::move(done), error);
        break;
    }
    case Pending::Write:
        complete(socketError());
        break;
    case Pending::Close: // the disconnection follows, or the time-out
    case Pending::None: // the next operation reports it
        break;
    }
}

void TcpClient::onBytesWritten()
{
    if (m_pending == Pending::Write && m_socket->bytesToWrite() == 0)
        complete({});
}

void TcpClient::onDisconnected()
{
    if (m_pending == Pending::Close)
        complete({});
    else if (m_pending == Pending::Write)
        complete(socketError());
}

void TcpClient::onTimeout()
{
    const Pending pending = m_pending;
    Done done = std::exchange(m_done, nullptr);
    m_pending = Pending::None;
    // A connection that did not come about, or would not end, is dropped;
    // after a write that timed out the connection stays, its bytes queued.
    if (pending == Pending::Connect)
        m_connectFailure = ConnectFailure::TimedOut;
    if (pending != Pending::Write)
        abort();
    completeLater(std::move(done), Error {timedOutText()});
}

void TcpClient::discardInput()
{
    if (!m_socket)
        return;
    // skip() reads and throws away, a buffer at a time; reading gives Qt
    // room to take the next chunk from the system.
    while (const qint64 available = m_socket->bytesAvailable()) {
        const qint64 skipped = m_socket->skip(available);
        if (skipped <= 0)
            break;
        m_inputDiscarded += skipped;
    }
}

Error TcpClient::socketError() const
{
    if (m_socket && m_socket->error() != QAbstractSocket::UnknownSocketError)
        return Error {m_socket->errorString()};
    return Error {notConnectedText()};
}
