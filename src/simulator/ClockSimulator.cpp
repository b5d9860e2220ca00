#include "simulator/ClockSimulator.h"

#include "transfer/ClockFrameReader.h"
#include "transfer/ClockFrameText.h"

#include <QEvent>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {
constexpr int kMsPerSecond = 1000;

// One connection's reading; deleted with its socket. Tells each line as it
// decodes it and keeps only what callers compare.
class Visit : public QObject
{
public:
    using Tell = std::function<void(const QString &line)>;
    using Closed = std::function<void(const QStringList &lines, const QByteArray &bytes)>;
    using Held = std::function<void(qint64 bytes)>;

    Visit(int number, QTcpSocket *socket, int idleTimeoutMs, Tell tell, Closed closed, Held held)
        : QObject(socket), m_number(number), m_socket(socket), m_idle(new QTimer(this)),
          m_idleTimeoutMs(idleTimeoutMs), m_tell(std::move(tell)), m_closed(std::move(closed)),
          m_held(std::move(held))
    {
        m_socket->setReadBufferSize(ClockSimulator::kReadChunk);
        m_idle->setSingleShot(true);
        connect(m_socket, &QTcpSocket::readyRead, this, &Visit::read);
        connect(m_socket, &QTcpSocket::disconnected, this, &Visit::finish);
        connect(m_idle, &QTimer::timeout, this, &Visit::idle);
        m_idle->start(m_idleTimeoutMs);
        say(QStringLiteral("connection %1 from %2:%3")
                .arg(number)
                .arg(socket->peerAddress().toString())
                .arg(socket->peerPort()));
    }

private:
    void read()
    {
        m_idle->start(m_idleTimeoutMs);
        while (m_socket->bytesAvailable() > 0) {
            const QByteArray bytes = m_socket->read(ClockSimulator::kReadChunk);
            if (bytes.isEmpty())
                break;
            m_total += bytes.size();
            if (m_kept.size() < ClockSimulator::kMaxKeptBytes)
                m_kept.append(bytes.left(ClockSimulator::kMaxKeptBytes - m_kept.size()));
            m_reader.feed(bytes);
            m_held(bytes.size() + m_socket->bytesAvailable() + m_reader.heldBytes() + m_kept.size());
            tellItems();
        }
    }

    // Reads what is left and gives the whole account of the connection.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        read();
        m_idle->stop();
        m_reader.finish();
        tellItems();
        const QString closing =
            QStringLiteral("connection %1 closed after %2 bytes").arg(m_number).arg(m_total);
        m_tell(closing);
        m_lines << closing;
        m_closed(m_lines, m_kept);
        m_socket->deleteLater();
    }

    // A peer that went away without a word never closes: drop it.
    void idle()
    {
        say(QStringLiteral("nothing received for %1 s").arg(m_idleTimeoutMs / double(kMsPerSecond)));
        disconnect(m_socket, nullptr, this, nullptr);
        finish();
        m_socket->abort();
    }

    void tellItems()
    {
        for (const auto &item : m_reader.takeItems()) {
            for (const QString &line : ClockFrameText::describe(item))
                say(line);
        }
    }

    void say(const QString &line)
    {
        m_tell(line);
        if (m_lines.size() < ClockSimulator::kMaxKeptLines)
            m_lines << line;
    }

    int m_number;
    QTcpSocket *m_socket;
    QTimer *m_idle;
    int m_idleTimeoutMs;
    Tell m_tell;
    Closed m_closed;
    Held m_held;
    ClockFrameReader m_reader;
    QStringList m_lines;
    QByteArray m_kept;
    qint64 m_total = 0;
    bool m_finished = false;
};
} // namespace

ClockSimulator::ClockSimulator(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_acceptRetry(new QTimer(this)),
      m_wakeUpCheck(new QTimer(this))
{
    m_server->setListenBacklogSize(kListenBacklog);
    m_acceptRetry->setSingleShot(true);
    // Runs once the server has handled the wake-up.
    m_wakeUpCheck->setSingleShot(true);
    m_wakeUpCheck->setInterval(0);
    connect(m_wakeUpCheck, &QTimer::timeout, this, &ClockSimulator::checkWakeUp);
    connect(m_server, &QTcpServer::newConnection, this, &ClockSimulator::accept);
    connect(m_server, &QTcpServer::acceptError, this, [this] { backOff(m_server->errorString()); });
    connect(m_acceptRetry, &QTimer::timeout, m_server, &QTcpServer::resumeAccepting);
}

ClockSimulator::~ClockSimulator()
{
    // Connections still open end without an account: whoever listens to
    // this simulator is going away with it.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->disconnect();
}

Result<void> ClockSimulator::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port))
        return Error {m_server->errorString()};
    // The listening socket's notifier: every wake-up it causes should bring
    // a connection (checkWakeUp()).
    for (QSocketNotifier *notifier : m_server->findChildren<QSocketNotifier *>())
        notifier->installEventFilter(this);
    return {};
}

QHostAddress ClockSimulator::address() const
{
    return m_server->serverAddress();
}

quint16 ClockSimulator::port() const
{
    return m_server->serverPort();
}

void ClockSimulator::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_acceptRetryMs = kFirstAcceptRetryMs;
        const int number = ++m_accepted;
        m_peakOpen = std::max(m_peakOpen, ++m_open);
        new Visit(
            number, socket, m_idleTimeoutMs,
            [this, number](const QString &line) { emit lineTold(number, line); },
            [this, number](const QStringList &lines, const QByteArray &bytes) {
                --m_open;
                emit connectionClosed(number, lines, bytes);
            },
            [this](qint64 held) { m_peakHeld = std::max(m_peakHeld, held); });
    }
}

// Once one of its accepts has ended with "nothing more to accept", Qt's
// server takes every later failure of accept for a passing one: it neither
// pauses nor reports it, and the listening socket, still readable, wakes the
// event loop again at once. While no file descriptor is free that spins a
// core and serves nobody. So the wake-ups themselves are watched: one that
// brings no connection is a failed accept.
bool ClockSimulator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::SockAct && !m_wakeUpCheck->isActive()) {
        m_acceptedAtWakeUp = m_accepted;
        m_wakeUpCheck->start();
    }
    return QObject::eventFilter(watched, event);
}

void ClockSimulator::checkWakeUp()
{
    if (m_accepted == m_acceptedAtWakeUp && m_server->isListening())
        backOff(QStringLiteral("no descriptor free, or the connection was gone"));
}

// Trying again at once would fail again at once: wait, longer after each
// failure, until a connection is accepted again.
void ClockSimulator::backOff(const QString &reason)
{
    m_server->pauseAccepting();
    if (m_acceptRetry->isActive())
        return;
    const int wait = m_acceptRetryMs;
    m_acceptRetryMs = std::min(m_acceptRetryMs * 2, kLongestAcceptRetryMs);
    m_acceptRetry->start(wait);
    emit acceptFailed(reason, wait);
}
