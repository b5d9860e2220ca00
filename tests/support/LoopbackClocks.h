#pragma once

// Simulated clocks on loopback addresses (127.0.0.x), one simulator per
// address, all on one port as the program's clocks are: a test counts what
// each address got.

#include "simulator/ClockSimulator.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QStringList>

#include <map>
#include <memory>

class LoopbackClocks
{
public:
    // Listens on every address at one port the system picked (tried again
    // when another program holds it on one of them); false when none was
    // found.
    bool listen(const QStringList &addresses)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_clocks.clear();
            m_port = 0;
            bool all = true;
            for (const QString &address : addresses)
                all = all && add(address);
            if (all)
                return true;
        }
        return false;
    }

    // One more address, on the same port.
    bool add(const QString &address)
    {
        auto clock = std::make_unique<ClockSimulator>();
        if (!clock->listen(QHostAddress(address), m_port).ok())
            return false;
        m_port = clock->port();
        QObject::connect(clock.get(), &ClockSimulator::connectionClosed, clock.get(),
                         [this, address](int, const QStringList &, const QByteArray &bytes) {
                             ++m_counts[address];
                             m_lastBytes[address] = bytes;
                             m_received << qMakePair(address, bytes);
                         });
        m_clocks[address] = std::move(clock);
        return true;
    }

    // The address stops listening: a connection to it is refused, until
    // add() puts it back on the same port.
    void close(const QString &address) { m_clocks.erase(address); }

    [[nodiscard]] quint16 port() const { return m_port; }
    // Connections each address has closed, by address.
    [[nodiscard]] const QHash<QString, int> &counts() const { return m_counts; }
    [[nodiscard]] int count(const QString &address) const { return m_counts.value(address); }
    [[nodiscard]] int total() const
    {
        int sum = 0;
        for (int count : m_counts)
            sum += count;
        return sum;
    }
    [[nodiscard]] QByteArray lastBytes(const QString &address) const { return m_lastBytes.value(address); }
    // Every closed connection's address and the bytes it got, in the order
    // they closed, since listen() or the last clearReceived().
    [[nodiscard]] const QList<QPair<QString, QByteArray>> &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    std::map<QString, std::unique_ptr<ClockSimulator>> m_clocks;
    quint16 m_port = 0;
    QHash<QString, int> m_counts;
    QHash<QString, QByteArray> m_lastBytes;
    QList<QPair<QString, QByteArray>> m_received;
};
