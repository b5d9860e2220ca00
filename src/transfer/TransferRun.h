#pragma once

#include "transfer/TransferOrder.h"
#include "transfer/TransferReporter.h"
#include "transfer/TransferSummary.h"
#include "transfer/TransferTiming.h"

#include <QDateTime>

#include <functional>

// One run of the transfer: the start report, one pass for every address of
// every marked row in the order's snapshot, the end report and the summary
// of attempts and failures. Every log line is also written, time-stamped, to
// the front of the log file; a log file that cannot be written never stops
// the run, and the first such failure of a run is shown as one more line.
//
// Runs on whatever thread calls run(), without windows; it touches nothing
// but its order, the profile files, the log file and the network.
class TransferRun
{
public:
    TransferRun(TransferOrder order, TransferReporter &reporter);

    void setTiming(const TransferTiming &timing) { m_timing = timing; }
    // The port to connect on, asked again for every connection (the
    // operator may change it during a run). Default: the default port.
    void setPortSource(std::function<quint16()> port) { m_port = std::move(port); }
    // Looked at before every address and in every pause: when it says stop,
    // the run ends there and reports nothing more.
    void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }
    // Replaces the local clock of the time stamps, for tests.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    TransferSummary run();

private:
    [[nodiscard]] bool stopRequested() const { return m_stop && m_stop(); }

    TransferOrder m_order;
    TransferReporter &m_reporter;
    TransferTiming m_timing;
    std::function<quint16()> m_port;
    std::function<bool()> m_stop;
    std::function<QDateTime()> m_now;
};
