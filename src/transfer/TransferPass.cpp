#include "transfer/TransferPass.h"

#include "platform/TcpClient.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/TransferTexts.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <array>

namespace {
// How often a pause looks at the stop request.
constexpr int kStopSliceMs = 20;
} // namespace

TransferPass::TransferPass(const Context &context, DeviceRecord record, QString address,
                           std::optional<Error> addressError)
    : m_context(context), m_record(std::move(record)), m_address(std::move(address)),
      m_addressError(std::move(addressError))
{ }

Result<ClockMessages> TransferPass::messagesFor(const TextTable &texts, const QString &folder,
                                                const QString &profileName)
{
    const int number = texts.profileNumber(profileName);
    // Without a match there is nothing this clock may be sent: another
    // clock's profile would configure it wrongly.
    if (number == 0)
        return Error {TransferTexts::withDetail(texts, UnknownProfile,
                                                QLatin1Char('"') + profileName + QLatin1Char('"'))};

    const auto lines = ProfileFile::readLines(ProfileFile::path(folder, number));
    if (!lines)
        return Error {TransferTexts::withDetail(texts, ProfileUnreadable, lines.error().message)};
    auto messages = ClockMessages::build(*lines);
    if (!messages) {
        return Error {TransferTexts::withDetail(
            texts, ProfileUnreadable,
            ProfileFile::errorInFile(ProfileFile::fileName(number), messages.error().message))};
    }
    return messages;
}

TransferPass::Outcome TransferPass::run(TransferReporter &reporter)
{
    const TextTable &texts = *m_context.texts;
    reporter.logLine(texts.entry(RunAddress) + QLatin1Char(' ') + m_address + QStringLiteral("  ") +
                     m_record.profileName);

    if (m_addressError)
        return fail(reporter, TransferTexts::withDetail(texts, BadAddress, m_addressError->message));
    const auto messages = messagesFor(texts, m_context.folder, m_record.profileName);
    if (!messages)
        return fail(reporter, messages.error().message);

    TcpClient client;
    client.setPort(m_context.port ? m_context.port() : quint16(0));
    client.setHost(m_address);
    client.setConnectTimeout(m_context.timing.connectTimeoutMs);
    if (!client.connectToHost().ok() || !client.isConnected())
        return fail(reporter, texts.entry(ConnectFailed));

    const std::array<const QByteArray *, 3> sequence {&messages->schedule, &messages->settings,
                                                      &messages->brightness};
    bool allWritten = true;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (auto written = client.write(*sequence[i]); !written) {
            reporter.logLine(written.error().message);
            allWritten = false;
        }
        if (i + 1 < sequence.size() && !pause(m_context.timing.messagePauseMs)) {
            client.disconnect();
            return Outcome::Stopped;
        }
    }

    // A message the system would not take means the clock has not got its
    // configuration, whatever the rest did.
    const QString result = allWritten ? texts.entry(Sent) : TransferTexts::text(texts, NotSent);
    reporter.logLine(result);
    reporter.statusCell(m_record.id, result);
    const bool stopping = !pause(m_context.timing.messagePauseMs);

    client.clearInput();
    if (auto closed = client.closeGracefully(); !closed && !stopping)
        reporter.logLine(closed.error().message);
    client.disconnect();
    if (!stopping)
        rest();
    return allWritten ? Outcome::Sent : Outcome::Failed;
}

void TransferPass::rest() const
{
    [[maybe_unused]] const bool completed = pause(m_context.timing.passPauseMs);
}

TransferPass::Outcome TransferPass::fail(TransferReporter &reporter, const QString &text)
{
    reporter.logLine(text);
    reporter.statusCell(m_record.id, text);
    rest();
    return Outcome::Failed;
}

bool TransferPass::pause(int ms) const
{
    const auto stopped = [this] {
        return m_context.stopRequested && m_context.stopRequested();
    };
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = ms; left > 0; left = ms - timer.elapsed()) {
        if (stopped())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kStopSliceMs)));
    }
    return !stopped();
}
