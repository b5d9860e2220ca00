#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// Stands in for clocks: accepts connections, reads what arrives and, when a
// connection ends, tells what a clock would have taken from it. It never
// sends anything back. Lives on the thread that runs its event loop.
class ClockSimulator : public QObject
{
    Q_OBJECT

public:
    // Raw bytes kept per connection for callers that compare them; the
    // reading itself goes on past this.
    static constexpr qsizetype kMaxKeptBytes = 1 << 16;

    explicit ClockSimulator(QObject *parent = nullptr);
    ~ClockSimulator() override;

    // Port 0 picks a free port; port() tells which.
    Result<void> listen(const QHostAddress &address, quint16 port);
    [[nodiscard]] QHostAddress address() const;
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] int connectionCount() const { return m_accepted; }
    // Connections open now, and the most that were open at once.
    [[nodiscard]] int openCount() const { return m_open; }
    [[nodiscard]] int peakOpenCount() const { return m_peakOpen; }

signals:
    // number counts from 1 in order of arrival; lines say what the clock
    // took, first "connection N from ADDRESS:PORT", last the closing line.
    void connectionClosed(int number, const QStringList &lines, const QByteArray &bytes);

private:
    void accept();

    QTcpServer *m_server;
    int m_accepted = 0;
    int m_open = 0;
    int m_peakOpen = 0;
};
