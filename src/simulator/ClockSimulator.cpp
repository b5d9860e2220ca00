#include "simulator/ClockSimulator.h"

#include "simulator/ClockFrameReader.h"
#include "simulator/ClockFrameText.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {
// One connection's reading; deleted with its socket.
class Visit : public QObject
{
public:
    Visit(int number, QTcpSocket *socket, QObject *parent)
        : QObject(parent), m_number(number), m_socket(socket)
    {
        m_lines << QStringLiteral("connection %1 from %2:%3")
                       .arg(number)
                       .arg(socket->peerAddress().toString())
                       .arg(socket->peerPort());
    }

    void read()
    {
        const QByteArray bytes = m_socket->readAll();
        m_total += bytes.size();
        if (m_kept.size() < ClockSimulator::kMaxKeptBytes)
            m_kept.append(bytes.left(ClockSimulator::kMaxKeptBytes - m_kept.size()));
        m_reader.feed(bytes);
        describe();
    }

    // Reads what is left and gives the whole account of the connection.
    QStringList finish(QByteArray *bytes)
    {
        read();
        m_reader.finish();
        describe();
        m_lines << QStringLiteral("connection %1 closed after %2 bytes").arg(m_number).arg(m_total);
        *bytes = m_kept;
        return m_lines;
    }

private:
    void describe()
    {
        for (const auto &item : m_reader.takeItems())
            m_lines << ClockFrameText::describe(item);
    }

    int m_number;
    QTcpSocket *m_socket;
    ClockFrameReader m_reader;
    QStringList m_lines;
    QByteArray m_kept;
    qint64 m_total = 0;
};
} // namespace

ClockSimulator::ClockSimulator(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ClockSimulator::accept);
}

ClockSimulator::~ClockSimulator() = default;

Result<void> ClockSimulator::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port))
        return Error {m_server->errorString()};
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
        const int number = ++m_accepted;
        m_peakOpen = std::max(m_peakOpen, ++m_open);
        auto *visit = new Visit(number, socket, socket);
        connect(socket, &QTcpSocket::readyRead, visit, &Visit::read);
        connect(socket, &QTcpSocket::disconnected, this, [this, number, socket, visit] {
            QByteArray bytes;
            const QStringList lines = visit->finish(&bytes);
            --m_open;
            socket->deleteLater();
            emit connectionClosed(number, lines, bytes);
        });
    }
}
