/*
 * Turns clock states and the newest ledger run into Prometheus text and saves it as one file.
 * write() gathers both inputs, the states first and then the run, and passes them to exposition(),
 * which only formats and touches no file. An error from either reading ends write() before
 * anything is written, so an earlier metrics file stays as it was. Nothing is kept between calls.
 */
#include "transfer/FleetMetrics.h"

#include "ledger/Ledger.h"
#include "platform/AtomicFile.h"
#include "platform/FolderFiles.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"

#include <QDir>

namespace {

// exposition() writes one sample per entry, in this order. A state left out here would be missing
// from the output without any error.
constexpr ClockState kStates[] = {ClockState::UpToDate, ClockState::OutOfDate, ClockState::Failed,
                                  ClockState::NotTried, ClockState::NeverSent};
constexpr int kMillisecondDigits = 3;
constexpr double kMillisecondsPerSecond = 1000.0;

// Counts from 1970 in UTC, whatever time zone the QDateTime carries: 1500 ms becomes "1.500".
// QByteArray::number ignores the locale, so the decimal separator is a point, as the format
// demands.
QByteArray seconds(const QDateTime &time)
{
    return QByteArray::number(static_cast<double>(time.toMSecsSinceEpoch()) / kMillisecondsPerSecond, 'f',
                              kMillisecondDigits);
}

// One metric: its help, its type (every one is a gauge) and its samples.
void metric(QByteArray &text, const char *name, const char *help, const QList<QByteArray> &samples)
{
    // The help goes in as it is, so it must hold no line feed or backslash: the format wants both
    // escaped.
    text += QByteArray("# HELP ") + name + ' ' + help + '\n';
    text += QByteArray("# TYPE ") + name + " gauge\n";
    // A sample brings its own label block and the space before its value, so name and sample join
    // without a separator.
    for (const QByteArray &sample : samples)
        text += name + sample + '\n';
}

} // namespace

QByteArray FleetMetrics::exposition(const QList<AddressState> &states,
                                    const std::optional<LedgerRun> &lastRun)
{
    QList<QByteArray> counts;
    for (const ClockState state : kStates) {
        qint64 count = 0;
        for (const AddressState &address : states)
            count += address.state == state ? 1 : 0;
        // The state words must be plain ASCII, since the format is read as UTF-8 and this converts
        // to Latin-1.
        counts << "{state=\"" + ClockStates::word(state).toLatin1() + "\"} " + QByteArray::number(count);
    }
    QByteArray text;
    metric(text, "tikvora_clocks",
           "Clocks of the device list in each state, from the ledger and the profiles as they are now.",
           counts);
    if (!lastRun)
        return text;
    const QByteArray kind = "{kind=\"" + LedgerAttempt::kindWord(lastRun->kind).toLatin1() + "\"} ";
    metric(text, "tikvora_last_run_start_timestamp_seconds",
           "When the last send or connection test started, in seconds since 1970.",
           {kind + seconds(lastRun->started)});
    // An invalid QDateTime has no meaningful millisecond value, so the whole metric is left out
    // rather than written with a false time.
    if (lastRun->lastAt.isValid())
        metric(text, "tikvora_last_run_end_timestamp_seconds",
               "When the last run made its last attempt, in seconds since 1970.",
               {kind + seconds(lastRun->lastAt)});
    metric(text, "tikvora_last_run_attempts", "Attempts of the last run, one per clock.",
           {kind + QByteArray::number(lastRun->attempts)});
    metric(text, "tikvora_last_run_failures", "Failed attempts of the last run.",
           {kind + QByteArray::number(lastRun->failures)});
    metric(text, "tikvora_last_run_not_tried",
           "Clocks the last run did not reach (it was stopped or closed).",
           {kind + QByteArray::number(lastRun->notTried)});
    return text;
}

Result<std::optional<LedgerRun>> FleetMetrics::lastRun(const QString &ledgerPath)
{
    const auto ledger = Ledger::openForReading(ledgerPath);
    if (!ledger)
        return ledger.error();
    // The Result holds the error and the pointer inside it is null when there is no ledger, so
    // both tests must come before the double dereference below.
    if (!*ledger)
        return std::optional<LedgerRun>();
    return (*ledger)->lastRun();
}

QString FleetMetrics::fileFromSettings(const QString &iniPath, const QString &folder)
{
    const auto ini = IniFile::load(iniPath);
    // A settings file that cannot be read gives the same empty answer as one without the key; the
    // caller cannot tell the two apart.
    if (!ini)
        return {};
    const QString file =
        ini->readString(QLatin1String(Settings::kSection), QLatin1String(kMetricsFileKey)).trimmed();
    if (file.isEmpty())
        return {};
    // With folder "C:/clocks", the value "out/m.prom" gives "C:/clocks/out/m.prom", whatever the
    // working directory is; an absolute value keeps its place.
    return QDir(folder).absoluteFilePath(QDir::fromNativeSeparators(file));
}

Result<void> FleetMetrics::write(const QString &path, const QList<DeviceRecord> &records,
                                 const TextTable &texts, const QString &folder)
{
    const auto states = ClockStates::read(records, texts, folder);
    if (!states)
        return states.error();
    const auto run = lastRun(FolderFiles(folder).ledger());
    if (!run)
        return run.error();
    return AtomicFile::write(path, exposition(*states, *run));
}
