#include "transfer/TransferRun.h"

#include "devices/AddressRange.h"
#include "ledger/Ledger.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "transfer/FleetMetrics.h"
#include "transfer/RunProfiles.h"
#include "transfer/TransferLedger.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferLogBatch.h"
#include "transfer/TransferPause.h"
#include "transfer/TransferTexts.h"

#include <QEventLoop>

#include <algorithm>
#include <optional>

// Puts every log line into the log file as well, stamps the status cells,
// and passes both on. A log file that cannot be written is said once.
class TransferRun::LoggingReporter : public TransferReporter
{
public:
    LoggingReporter(TransferReporter &screen, const TextTable &texts, const QString &logPath,
                    std::function<QDateTime()> now)
        : m_screen(screen), m_texts(texts), m_now(std::move(now))
    {
        if (!m_now)
            m_now = [] {
                return QDateTime::currentDateTime();
            };
        if (!logPath.isEmpty()) {
            TransferLog log(logPath);
            log.setClock(m_now);
            log.setCutNote(texts.entry(LogCutNote));
            m_log = std::make_unique<TransferLogBatch>(std::move(log));
        }
    }

    void logLine(const QString &text) override
    {
        m_screen.logLine(text);
        if (!m_log)
            return;
        m_log->add(text);
        showFailure();
    }

    // A line for the log file alone: the screen has shown it already.
    void logOnly(const QString &text)
    {
        if (!m_log)
            return;
        m_log->add(text);
        showFailure();
    }

    void statusCell(quint64 rowId, const QString &text) override
    {
        m_screen.statusCell(rowId, TransferLog::timeStamp(m_now()) + text);
    }

    void progress(const TransferProgress &progress) override { m_screen.progress(progress); }

    void alert(const QString &text) override { m_screen.alert(text); }

    // Everything reported is in the log file when this returns.
    void flush()
    {
        if (!m_log)
            return;
        m_log->flush();
        showFailure();
    }

private:
    void showFailure()
    {
        if (m_failureShown)
            return;
        // The file is written on another thread, so a failure may show only at a later line or at
        // the flush.
        if (const auto failure = m_log->takeError()) {
            m_failureShown = true;
            // Goes to the screen directly: through logLine() the message would be added to the
            // very log that failed.
            m_screen.logLine(TransferTexts::withDetail(m_texts, LogUnwritable, failure->message));
        }
    }

    TransferReporter &m_screen;
    const TextTable &m_texts;
    std::function<QDateTime()> m_now;
    std::unique_ptr<TransferLogBatch> m_log;
    bool m_failureShown = false;
};

// Holds back one pass's reports until it has made them all, so that passes
// side by side do not mix their lines.
class TransferRun::GroupReporter : public TransferReporter
{
public:
    // Log lines and status cells share one list, so passOn() repeats them in the order the pass
    // made them.
    void logLine(const QString &text) override { m_held.push_back({std::nullopt, text}); }
    void statusCell(quint64 rowId, const QString &text) override { m_held.push_back({rowId, text}); }

    void passOn(TransferReporter &to)
    {
        for (const auto &[rowId, text] : m_held) {
            if (rowId)
                to.statusCell(*rowId, text);
            else
                to.logLine(text);
        }
        m_held.clear();
    }

private:
    struct Report
    {
        std::optional<quint64> rowId; // a status cell; a log line without
        QString text;
    };
    std::vector<Report> m_held;
};

TransferRun::TransferRun(TransferOrder order, TransferReporter &reporter, QObject *parent)
    : QObject(parent), m_order(std::move(order)), m_reporter(reporter), m_pause(TransferPause::timer())
{ }

TransferRun::~TransferRun()
{
    abort();
}

void TransferRun::setPause(std::shared_ptr<TransferPause> pause)
{
    m_pause = pause ? std::move(pause) : TransferPause::timer();
}

void TransferRun::start()
{
    if (m_state != State::Ready)
        return;
    m_state = State::Running;
    const TextTable &texts = m_order.texts;
    m_connections = std::clamp(m_order.connections, Settings::kMinConnections, Settings::kMaxConnections);
    m_log = std::make_unique<LoggingReporter>(m_reporter, texts, m_order.logPath, m_now);
    for (const QString &note : m_order.logNotes)
        m_log->logOnly(note);
    m_log->logLine(TransferTexts::start(texts, m_order.kind));
    for (const QString &note : m_order.notes)
        m_log->logLine(note);
    if (!m_order.ledgerPath.isEmpty()) {
        m_ledger = std::make_unique<TransferLedger>(
            m_order.ledgerPath, m_order.historyDays,
            m_order.kind == TransferKind::Probe ? LedgerAttempt::Kind::Probe : LedgerAttempt::Kind::Send,
            now(), [this](int entry, const QString &detail) {
                m_log->logLine(TransferTexts::withDetail(m_order.texts, entry, detail));
            });
        m_ledger->setLossReport([this](int entry, const QString &detail) {
            m_log->alert(TransferTexts::withDetail(m_order.texts, entry, detail));
        });
    }

    m_progress.total = countAddresses();
    // A probe sends nothing, so it reads no profile file either.
    if (m_progress.total > 0 && m_order.kind == TransferKind::Send)
        m_profiles = std::make_unique<RunProfiles>(texts, m_order.folder);
    m_context.texts = &texts;
    m_context.profiles = m_profiles.get();
    m_context.port = m_port ? m_port : [] {
        return Settings::wirePort(Settings::kDefaultPort);
    };
    m_context.timing = m_timing;
    m_context.pause = m_pause.get();
    m_context.kind = m_order.kind;
    m_context.lookup = m_lookup;
    reportProgress();
    fill();
}

void TransferRun::stop()
{
    if (m_state == State::Ready)
        start();
    // start() may have ended the run already, as it does when no row is marked, so the state is
    // looked at after it.
    if (m_state != State::Running || m_stopping)
        return;
    m_stopping = true;
    m_summary.stopped = true;
    // skipRest() only queues the end of a pass, so passFinished() cannot erase from m_passes
    // during this loop.
    for (const Running &running : m_passes)
        running.pass->skipRest();
    // Nothing under way: the run ends here.
    fill();
}

void TransferRun::abort()
{
    if (m_state != State::Running)
        return;
    m_state = State::Ended;
    m_summary.stopped = true;
    // Destroying a pass drops its connection and ends its pauses.
    for (Running &running : m_passes) {
        running.pass->disconnect(this);
        if (m_ledger) {
            LedgerAttempt cut = attemptOf(running.pass->record(), running.pass->address());
            cut.fingerprint = running.pass->fingerprint();
            cut.result = LedgerAttempt::Result::Failed;
            cut.failureKind = QLatin1String(LedgerAttempt::kFailureCut);
            cut.failureText = TransferTexts::stopped(m_order.texts, m_order.kind);
            m_ledger->add(std::move(cut));
        }
        delete running.pass;
        ++m_summary.failures;
        // What a grouped pass had reported goes to the log all the same.
        if (running.group)
            running.group->passOn(*m_log);
    }
    m_passes.clear();
    recordNotReached(LedgerAttempt::kFailureClosed);
    // The log says the run ended, and how, as a stopped run's does.
    logEnd();
    emit aborted();
}

TransferSummary TransferRun::run()
{
    QEventLoop loop;
    connect(this, &TransferRun::finished, &loop, &QEventLoop::quit);
    connect(this, &TransferRun::aborted, &loop, &QEventLoop::quit);
    start();
    // A run without marked rows ends inside start(). The loop would then wait for a signal that
    // has already been sent.
    if (isRunning())
        loop.exec();
    return m_summary;
}

qint64 TransferRun::countAddresses() const
{
    qint64 count = 0;
    for (const DeviceRecord &record : m_order.records) {
        if (record.mark != QLatin1String(kMarked))
            continue;
        if (const auto chosen = m_order.addresses.constFind(record.id);
            chosen != m_order.addresses.constEnd()) {
            count += chosen->size();
            continue;
        }
        const auto range = AddressRange::parse(record.address);
        count += range ? range->passCount() : 1;
    }
    return count;
}

std::optional<TransferRun::Address> TransferRun::nextAddress()
{
    while (m_row < m_order.records.size()) {
        const DeviceRecord &record = m_order.records.at(m_row);
        if (m_range) {
            if (!m_rangeStarted || m_range->advance()) {
                m_rangeStarted = true;
                if (!isChosen(record, m_range->address()))
                    continue;
                return Address {record, m_range->address(), std::nullopt};
            }
            m_range.reset();
            ++m_row;
            continue;
        }
        if (record.mark != QLatin1String(kMarked)) {
            ++m_row;
            continue;
        }
        auto range = AddressRange::parse(record.address);
        if (!range) {
            // The cell cannot be walked: one attempt, reported, nobody contacted.
            ++m_row;
            if (!isChosen(record, record.address))
                continue;
            return Address {record, record.address, range.error()};
        }
        m_range.emplace(std::move(*range));
        m_rangeStarted = false;
    }
    return std::nullopt;
}

void TransferRun::fill()
{
    while (!m_stopping && m_passes.size() < static_cast<std::size_t>(m_connections)) {
        auto next = nextAddress();
        if (!next)
            break;
        startPass(std::move(*next));
        // startPass() reaches the caller's reporter and progress handling, which may abort the
        // run; no further pass may start then.
        if (m_state != State::Running)
            return;
    }
    // Reached with no pass under way either because the addresses are used up or because the run
    // is stopping.
    if (m_passes.empty())
        finish();
}

void TransferRun::startPass(Address address)
{
    ++m_summary.attempts;
    std::unique_ptr<GroupReporter> group;
    // With one connection no lines can mix, so the reports go to the log as they are made instead
    // of being held until the end of the pass.
    if (m_connections > 1)
        group = std::make_unique<GroupReporter>();
    TransferReporter &reporter = group ? static_cast<TransferReporter &>(*group) : *m_log;
    auto *pass = new TransferPass(m_context, std::move(address.record), std::move(address.address),
                                  std::move(address.addressError), reporter, this);
    connect(pass, &TransferPass::reported, this,
            [this, pass](TransferPass::Outcome outcome) { passReported(pass, outcome); });
    connect(pass, &TransferPass::finished, this, [this, pass] { passFinished(pass); });
    // Listed before start(): a pass with an unreadable address reports inside start(), and
    // passReported() must already find its group to pass the lines on.
    m_passes.push_back(Running {pass, std::move(group)});
    pass->start();
}

void TransferRun::passReported(TransferPass *pass, TransferPass::Outcome outcome)
{
    const auto running =
        std::find_if(m_passes.begin(), m_passes.end(), [pass](const Running &r) { return r.pass == pass; });
    if (running != m_passes.end() && running->group)
        running->group->passOn(*m_log);
    record(*pass, outcome);
    const bool failed = outcome == TransferPass::Outcome::Failed;
    if (failed)
        ++m_summary.failures;
    m_lastFailed.insert(pass->rowId(), failed);
    ++m_progress.done;
    m_progress.failed = m_summary.failures;
    reportProgress();
    if (m_stopping)
        pass->skipRest();
}

void TransferRun::passFinished(TransferPass *pass)
{
    const auto running =
        std::find_if(m_passes.begin(), m_passes.end(), [pass](const Running &r) { return r.pass == pass; });
    if (running == m_passes.end())
        return;
    // This also drops the group's reporter while the pass still exists; the pass has made its last
    // report by now.
    m_passes.erase(running);
    pass->disconnect(this);
    // It is still inside its own signal.
    pass->deleteLater();
    fill();
}

void TransferRun::finish()
{
    if (m_state != State::Running)
        return;
    if (m_stopping)
        recordNotReached(LedgerAttempt::kFailureStopped);
    logEnd();
    for (const DeviceRecord &record : std::as_const(m_order.records)) {
        if (m_lastFailed.value(record.id, false))
            m_summary.failedRows.append(record.id);
    }
    m_state = State::Ended;
    emit finished(m_summary);
}

void TransferRun::logEnd()
{
    const TextTable &texts = m_order.texts;
    if (m_summary.stopped)
        m_log->logLine(TransferTexts::stopped(texts, m_order.kind));
    m_log->logLine(TransferTexts::end(texts, m_order.kind));
    m_log->logLine(texts.entry(SummaryAttempts) + QLatin1Char(' ') + QString::number(m_summary.attempts) +
                   texts.entry(SummaryFailures) + QLatin1Char(' ') + QString::number(m_summary.failures));
    // A stopped run's summary counts what it tried; the clocks it left out
    // are counted on a line of their own.
    if (m_summary.notReached > 0)
        m_log->logLine(texts.entry(NotReachedSummary) + QLatin1Char(' ') +
                       QString::number(m_summary.notReached));
    // An abort (the program closing) has ended the run already: the window
    // waits for this thread, so the last write does not wait long for a lock.
    if (m_ledger)
        m_ledger->finish(m_state != State::Ended);
    // Monitoring learns how the run went once the ledger holds all of it;
    // after an abort, only if the ledger can be read at once.
    if (!m_order.metricsPath.isEmpty()) {
        std::optional<Ledger::BriefWaits> brief;
        if (m_state == State::Ended)
            brief.emplace();
        if (auto written = FleetMetrics::write(m_order.metricsPath, m_order.fleet, texts, m_order.folder);
            !written)
            m_log->logLine(TransferTexts::withDetail(texts, MetricsUnwritable, written.error().message));
    }
    m_log->flush();
}

QDateTime TransferRun::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

LedgerAttempt TransferRun::attemptOf(const DeviceRecord &record, const QString &address) const
{
    LedgerAttempt attempt;
    attempt.address = address;
    attempt.rowAddress = record.address;
    attempt.description = record.description;
    if (m_order.kind == TransferKind::Send) {
        attempt.profileNumber = m_order.texts.profileNumber(record.profileName);
        attempt.profileName = record.profileName;
    }
    attempt.at = now();
    return attempt;
}

void TransferRun::record(const TransferPass &pass, TransferPass::Outcome outcome)
{
    if (!m_ledger)
        return;
    LedgerAttempt attempt = attemptOf(pass.record(), pass.address());
    attempt.fingerprint = pass.fingerprint();
    if (outcome == TransferPass::Outcome::Sent) {
        attempt.result = LedgerAttempt::Result::Delivered;
        attempt.content = pass.content();
    } else {
        attempt.result = LedgerAttempt::Result::Failed;
        attempt.failureKind = pass.failureKind();
        attempt.failureText = pass.failureText();
    }
    m_ledger->add(std::move(attempt));
}

void TransferRun::recordNotReached(const char *why)
{
    const QString text = TransferTexts::stopped(m_order.texts, m_order.kind);
    while (auto next = nextAddress()) {
        ++m_summary.notReached;
        if (!m_ledger)
            continue;
        LedgerAttempt attempt = attemptOf(next->record, next->address);
        attempt.result = LedgerAttempt::Result::NotTried;
        attempt.failureKind = QLatin1String(why);
        attempt.failureText = text;
        m_ledger->add(std::move(attempt));
    }
}

bool TransferRun::isChosen(const DeviceRecord &record, const QString &address) const
{
    const auto chosen = m_order.addresses.constFind(record.id);
    return chosen == m_order.addresses.constEnd() || chosen->contains(address);
}

void TransferRun::reportProgress()
{
    m_log->progress(m_progress);
}
