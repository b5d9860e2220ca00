#pragma once

#include "platform/Result.h"
#include "transfer/ClockFrameReader.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTimer;

// Stands in for clocks: accepts connections, reads what arrives and tells,
// line by line as it decodes them, what a clock would take. It never sends
// anything back. Whatever peers do, its memory stays bounded: each
// connection holds at most one read chunk, one open frame and what it keeps
// for callers (below), and a connection that stays silent is closed. When
// accepting fails (no file descriptors left, say) it waits before trying
// again, longer after each failure. Lives on the thread that runs its event
// loop.
class ClockSimulator : public QObject
{
    Q_OBJECT

public:
    // What a connection keeps for callers that compare: its first raw bytes
    // and its first told lines. Reading and telling go on past these.
    static constexpr qsizetype kMaxKeptBytes = 1 << 16;
    static constexpr qsizetype kMaxKeptLines = 1 << 10;
    // Bytes taken from a connection at a time, and the most it holds unread.
    static constexpr qint64 kReadChunk = 1 << 16;
    // A clock drops a peer that sends nothing for this long, so that peers
    // that vanished without a word do not hold the simulator's connections.
    static constexpr int kDefaultIdleTimeoutMs = 60000;
    // The pause after a failed accept: the first, doubled after each further
    // failure up to the longest.
    static constexpr int kFirstAcceptRetryMs = 50;
    static constexpr int kLongestAcceptRetryMs = 2000;
    // Connections the system may queue until they are accepted.
    static constexpr int kListenBacklog = 256;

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

    // The most bytes one connection has held at once: what it had read but
    // not decoded yet, an open frame and the bytes it keeps for callers.
    // Whatever a peer sends, this stays within kMaxHeldBytes.
    [[nodiscard]] qint64 peakHeldBytes() const { return m_peakHeld; }
    static constexpr qint64 kMaxHeldBytes = 2 * kReadChunk + ClockFrameReader::kMaxPayload + kMaxKeptBytes;

    // For connections accepted from now on.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

signals:
    // One told line of connection `number` (counted from 1 in order of
    // arrival), as soon as it is decoded: first "connection N from
    // ADDRESS:PORT", then what the clock took, last the closing line
    // "connection N closed after B bytes".
    void lineTold(int number, const QString &line);
    // The connection has ended: its first kMaxKeptLines told lines and the
    // closing line, and its first kMaxKeptBytes bytes.
    void connectionClosed(int number, const QStringList &lines, const QByteArray &bytes);
    // Accepting failed for `reason`; the next try is in retryMs.
    void acceptFailed(const QString &reason, int retryMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accept();
    void checkWakeUp();
    void backOff(const QString &reason);

    QTcpServer *m_server;
    QTimer *m_acceptRetry;
    int m_acceptRetryMs = kFirstAcceptRetryMs;
    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
    QTimer *m_wakeUpCheck;
    int m_accepted = 0;
    int m_peakOpen = 0;
    int m_acceptedAtWakeUp = 0;
    int m_open = 0;
    qint64 m_peakHeld = 0;
};
