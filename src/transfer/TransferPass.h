#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "platform/TcpClient.h"
#include "transfer/ClockMessages.h"
#include "transfer/TransferKind.h"
#include "transfer/TransferTiming.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class RunProfiles;
class TcpClient;
class TextTable;
class TransferPause;
class TransferReporter;

// One address of one marked row: report it, take its profile's messages,
// connect, send the three messages with their pauses, report the result,
// close, and pause before the next clock. A probe instead connects, reports
// whether the clock answered (and if not, why), and closes at once: no
// profile, no byte sent, no pause. It runs on its thread's event loop
// and never waits there, so many passes go on side by side; it keeps all its
// state to itself and reports only through the reporter it is given.
// Destroying it drops its connection and ends its pauses at once.
class TransferPass : public QObject
{
    Q_OBJECT

public:
    // What every pass of a run shares; read only, and it outlives the pass.
    struct Context
    {
        const TextTable *texts = nullptr;
        const RunProfiles *profiles = nullptr; // none for a probe
        std::function<quint16()> port; // read at each connection
        TransferTiming timing;
        TransferPause *pause = nullptr;
        TransferKind kind = TransferKind::Send;
        TcpClient::Lookup lookup; // the system's resolver unless set (tests)
    };

    enum class Outcome
    {
        Sent, // the clock took all three messages; a probe: it answered
        Failed, // not contacted, not reached, or a message not taken
    };

    // addressError: the row's address cell could not be read as a range;
    // the pass then reports it and contacts nobody. The reporter outlives
    // the pass.
    TransferPass(const Context &context, DeviceRecord record, QString address,
                 std::optional<Error> addressError, TransferReporter &reporter, QObject *parent = nullptr);
    ~TransferPass() override;

    void start();
    // No pause after this clock (the run starts no clock after it); a pause
    // already begun ends now.
    void skipRest();

    [[nodiscard]] quint64 rowId() const { return m_record.id; }
    [[nodiscard]] const DeviceRecord &record() const { return m_record; }
    [[nodiscard]] const QString &address() const { return m_address; }
    // SHA-256 of the messages this pass sends; empty for a probe, or before
    // (or without) the profile's messages.
    [[nodiscard]] QByteArray fingerprint() const;
    // The three messages this pass sends, one after the other; empty as above.
    [[nodiscard]] QByteArray content() const;
    // Why it failed, once reported: a LedgerAttempt failure kind and the
    // report text. Empty when it did not.
    [[nodiscard]] const QString &failureKind() const { return m_failureKind; }
    [[nodiscard]] const QString &failureText() const { return m_failureText; }

signals:
    // The pass has made its last report.
    void reported(TransferPass::Outcome outcome);
    // And its pause after the clock is over: the next clock may start.
    void finished();

private:
    [[nodiscard]] const TextTable &texts() const;
    [[nodiscard]] bool isProbe() const { return m_context.kind == TransferKind::Probe; }
    void onConnected(const Result<void> &result);
    void reportReachable();
    void sendMessage(int index);
    void reportResult();
    void close();
    // `reason`, when there is one, goes to the log on a line after `text`.
    void fail(const char *kind, const QString &text, const QString &reason = {});
    void done(Outcome outcome);
    void finishLater();
    void finishNow();
    void pause(int ms, std::function<void()> then);

    const Context &m_context;
    DeviceRecord m_record;
    QString m_address;
    std::optional<Error> m_addressError;
    TransferReporter &m_reporter;
    std::optional<ClockMessages> m_messages;
    TcpClient *m_client = nullptr;
    std::unique_ptr<QObject> m_pause;
    QString m_failureKind;
    QString m_failureText;
    bool m_allWritten = true;
    bool m_resting = false;
    bool m_skipRest = false;
    bool m_finished = false;
};
