#include "transfer/TransferRun.h"

#include "devices/AddressRange.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferPass.h"
#include "transfer/TransferTexts.h"

namespace {
// Puts every log line into the log file as well, stamps the status cells,
// and passes both on. A log file that cannot be written is said once.
class LoggingReporter : public TransferReporter
{
public:
    LoggingReporter(TransferReporter &screen, const TextTable &texts, const QString &logPath,
                    std::function<QDateTime()> now)
        : m_screen(screen), m_texts(texts), m_log(logPath), m_logged(!logPath.isEmpty()),
          m_now(std::move(now))
    {
        if (!m_now)
            m_now = [] {
                return QDateTime::currentDateTime();
            };
        m_log.setClock(m_now);
    }

    void logLine(const QString &text) override
    {
        m_screen.logLine(text);
        if (!m_logged)
            return;
        if (auto written = m_log.writeLine(text); !written && !m_failureShown) {
            m_failureShown = true;
            m_screen.logLine(TransferTexts::withDetail(m_texts, LogUnwritable, written.error().message));
        }
    }

    void statusCell(quint64 rowId, const QString &text) override
    {
        m_screen.statusCell(rowId, TransferLog::timeStamp(m_now()) + text);
    }

private:
    TransferReporter &m_screen;
    const TextTable &m_texts;
    TransferLog m_log;
    bool m_logged;
    bool m_failureShown = false;
    std::function<QDateTime()> m_now;
};
} // namespace

TransferRun::TransferRun(TransferOrder order, TransferReporter &reporter)
    : m_order(std::move(order)), m_reporter(reporter)
{ }

TransferSummary TransferRun::run()
{
    const TextTable &texts = m_order.texts;
    LoggingReporter reporter(m_reporter, texts, m_order.logPath, m_now);
    TransferSummary summary;

    TransferPass::Context context;
    context.texts = &texts;
    context.folder = m_order.folder;
    context.port = m_port ? m_port : [] {
        return Settings::wirePort(Settings::kDefaultPort);
    };
    context.timing = m_timing;
    context.stopRequested = [this] {
        return stopRequested();
    };

    reporter.logLine(texts.entry(RunStart));
    for (const DeviceRecord &record : std::as_const(m_order.records)) {
        if (record.mark != QLatin1String(kMarked))
            continue;
        auto range = AddressRange::parse(record.address);
        if (!range) {
            // The cell cannot be walked: one attempt, reported, nobody contacted.
            if (stopRequested()) {
                summary.stopped = true;
                return summary;
            }
            ++summary.attempts;
            ++summary.failures;
            TransferPass(context, record, record.address, range.error()).run(reporter);
            continue;
        }
        do {
            if (stopRequested()) {
                summary.stopped = true;
                return summary;
            }
            ++summary.attempts;
            const auto outcome = TransferPass(context, record, range->address()).run(reporter);
            if (outcome == TransferPass::Outcome::Failed)
                ++summary.failures;
            if (outcome == TransferPass::Outcome::Stopped) {
                summary.stopped = true;
                return summary;
            }
        } while (range->advance());
    }
    if (stopRequested()) {
        summary.stopped = true;
        return summary;
    }
    reporter.logLine(texts.entry(RunEnd));
    reporter.logLine(texts.entry(SummaryAttempts) + QLatin1Char(' ') + QString::number(summary.attempts) +
                     texts.entry(SummaryFailures) + QLatin1Char(' ') + QString::number(summary.failures));
    return summary;
}
