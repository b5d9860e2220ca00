#pragma once

#include "devices/DeviceRecord.h"
#include "ledger/LedgerRun.h"
#include "platform/Result.h"
#include "transfer/ClockStates.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TextTable;

// The fleet's state for monitoring, in Prometheus' text exposition format:
// the number of clocks in every state (zeros included, so that a query
// never finds a state missing), and when the last run started and ended,
// its kind, its attempts, failures and clocks not tried. `tikvora-cli status
// --format prometheus` prints it; with MetricsFile set, every send and
// connection test writes it to that file when it ends, replaced in one step
// as node_exporter's textfile collector wants it.
class FleetMetrics
{
public:
    FleetMetrics() = delete;

    // The key of section PC in the settings file: the file every run writes
    // the metrics to (relative to the program folder); empty: none.
    static constexpr const char *kMetricsFileKey = "MetricsFile";

    // The exposition text of the states and the last run (none: no run yet,
    // and no last-run metrics).
    static QByteArray exposition(const QList<AddressState> &states, const std::optional<LedgerRun> &lastRun);

    // The last run of the folder's ledger; nullopt when there is no ledger
    // or no run yet.
    static Result<std::optional<LedgerRun>> lastRun(const QString &ledgerPath);

    // The MetricsFile of the settings file at `iniPath`, made absolute
    // against `folder`; empty when none is set.
    static QString fileFromSettings(const QString &iniPath, const QString &folder);

    // The states of `records` (every row of the list) and the ledger's last
    // run, written to `path` in one step.
    static Result<void> write(const QString &path, const QList<DeviceRecord> &records, const TextTable &texts,
                              const QString &folder);
};
