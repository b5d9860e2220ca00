#include "transfer/TransferPass.h"

#include "devices/AddressRange.h"
#include "ledger/LedgerAttempt.h"
#include "platform/TcpClient.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/RunProfiles.h"
#include "transfer/TransferPause.h"
#include "transfer/TransferReporter.h"
#include "transfer/TransferTexts.h"

#include <QHostAddress>

#include <array>

namespace {
constexpr int kMessageCount = 3;
} // namespace

TransferPass::TransferPass(const Context &context, DeviceRecord record, QString address,
                           std::optional<Error> addressError, TransferReporter &reporter, QObject *parent)
    : QObject(parent), m_context(context), m_record(std::move(record)), m_address(std::move(address)),
      m_addressError(std::move(addressError)), m_reporter(reporter)
{ }

TransferPass::~TransferPass() = default;

void TransferPass::start()
{
    // A probe uses no profile: its address line names none.
    QString line = texts().entry(RunAddress) + QLatin1Char(' ') + m_address;
    if (!isProbe())
        line += QStringLiteral("  ") + m_record.profileName;
    m_reporter.logLine(line);

    if (m_addressError) {
        fail(LedgerAttempt::kFailureAddress,
             TransferTexts::withDetail(texts(), BadAddress, m_addressError->message));
        return;
    }
    if (!isProbe()) {
        auto messages = m_context.profiles->messagesFor(m_record.profileName);
        if (!messages) {
            fail(LedgerAttempt::kFailureProfile, messages.error().message);
            return;
        }
        m_messages = std::move(*messages);
    }

    const quint16 port = m_context.port ? m_context.port() : quint16(0);
    // Port 0 is no clock's: the system would pick some port of its own.
    if (port == 0) {
        fail(LedgerAttempt::kFailureConnect, texts().entry(NoClockPort));
        return;
    }
    m_client = new TcpClient(this);
    m_client->setPort(port);
    m_client->setHost(m_address);
    // The cell was read already; a name is judged by what it stands for.
    m_client->setAddressCheck([](const QString &name, const QHostAddress &address) -> Result<void> {
        if (AddressRange::meansThisComputer(address))
            return Error {Wording::format(AddressOfThisComputer, {name}) +
                          QStringLiteral(" (%1)").arg(address.toString())};
        return {};
    });
    if (m_context.lookup)
        m_client->setLookup(m_context.lookup);
    m_client->setConnectTimeout(m_context.timing.connectTimeoutMs);
    m_client->connectToHost([this](const Result<void> &result) { onConnected(result); });
}

void TransferPass::onConnected(const Result<void> &result)
{
    if (!result && m_client->lastConnectFailure() == TcpClient::ConnectFailure::AddressRefused) {
        fail(LedgerAttempt::kFailureAddress,
             TransferTexts::withDetail(texts(), BadAddress, result.error().message));
        return;
    }
    if (isProbe()) {
        // The clock answered the connection: that is all a probe asks, even
        // when it closes again at once.
        if (result)
            reportReachable();
        else
            fail(
                LedgerAttempt::kFailureConnect,
                TransferTexts::notReachable(texts(), m_client->lastConnectFailure(), result.error().message));
        return;
    }
    if (!result || !m_client->isConnected())
        // The report as the status cell shows it, and why, as a probe says it.
        fail(LedgerAttempt::kFailureConnect, texts().entry(ConnectFailed),
             TransferTexts::notReachable(texts(), m_client->lastConnectFailure(),
                                         result ? QString() : result.error().message));
    else
        sendMessage(0);
}

void TransferPass::reportReachable()
{
    const QString result = TransferTexts::text(texts(), Reachable);
    m_reporter.logLine(result);
    m_reporter.statusCell(m_record.id, result);
    close();
}

QByteArray TransferPass::fingerprint() const
{
    return m_messages ? m_messages->fingerprint() : QByteArray();
}

QByteArray TransferPass::content() const
{
    return m_messages ? m_messages->schedule + m_messages->settings + m_messages->brightness : QByteArray();
}

const TextTable &TransferPass::texts() const
{
    return *m_context.texts;
}

void TransferPass::sendMessage(int index)
{
    const std::array<const QByteArray *, kMessageCount> sequence {
        &m_messages->schedule, &m_messages->settings, &m_messages->brightness};
    m_client->write(*sequence.at(index), [this, index](const Result<void> &written) {
        // A message that is not taken is reported; the others are still sent.
        if (!written) {
            m_reporter.logLine(written.error().message);
            if (m_allWritten)
                m_failureText = written.error().message;
            m_allWritten = false;
        }
        if (index + 1 < kMessageCount)
            pause(m_context.timing.messagePauseMs, [this, index] { sendMessage(index + 1); });
        else
            reportResult();
    });
}

void TransferPass::reportResult()
{
    // A message the system would not take means the clock has not got its
    // configuration, whatever the rest did.
    const QString result = m_allWritten ? texts().entry(Sent) : TransferTexts::text(texts(), NotSent);
    if (!m_allWritten) {
        m_failureKind = QLatin1String(LedgerAttempt::kFailureMessage);
        m_failureText = result + QStringLiteral(": ") + m_failureText;
    }
    m_reporter.logLine(result);
    m_reporter.statusCell(m_record.id, result);
    pause(m_context.timing.messagePauseMs, [this] { close(); });
}

void TransferPass::close()
{
    m_client->closeGracefully([this](const Result<void> &closed) {
        if (!closed)
            m_reporter.logLine(closed.error().message);
        m_client->abort();
        done(m_allWritten ? Outcome::Sent : Outcome::Failed);
    });
}

void TransferPass::fail(const char *kind, const QString &text, const QString &reason)
{
    m_failureKind = QLatin1String(kind);
    m_failureText = text;
    if (m_client)
        m_client->abort();
    m_reporter.logLine(text);
    if (!reason.isEmpty())
        m_reporter.logLine(reason);
    m_reporter.statusCell(m_record.id, text);
    done(Outcome::Failed);
}

void TransferPass::done(Outcome outcome)
{
    emit reported(outcome);
    // A probe configured nothing that the clock would need time to take.
    if (m_skipRest || isProbe()) {
        finishLater();
        return;
    }
    m_resting = true;
    pause(m_context.timing.passPauseMs, [this] {
        m_resting = false;
        finishNow();
    });
}

void TransferPass::skipRest()
{
    m_skipRest = true;
    if (m_resting) {
        m_pause.reset();
        m_resting = false;
        finishLater();
    }
}

void TransferPass::finishLater()
{
    // Never from inside the caller: the run may be walking its passes.
    QMetaObject::invokeMethod(this, &TransferPass::finishNow, Qt::QueuedConnection);
}

void TransferPass::finishNow()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished();
}

void TransferPass::pause(int ms, std::function<void()> then)
{
    // The pause before has ended; this may run inside its call.
    if (m_pause)
        m_pause.release()->deleteLater();
    m_pause = m_context.pause->start(ms, std::move(then));
}
