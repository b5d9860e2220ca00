#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "texts/TextTable.h"
#include "transfer/ClockMessages.h"
#include "transfer/TransferReporter.h"
#include "transfer/TransferTiming.h"

#include <QString>

#include <functional>
#include <optional>

// One address of one marked row: find its profile, connect, send the three
// messages, report, disconnect. A pass keeps all its state to itself and
// reports only through the reporter it is given, so that passes could run
// side by side, each with its own reporter.
class TransferPass
{
public:
    // What every pass of a run shares; read only.
    struct Context
    {
        const TextTable *texts = nullptr;
        QString folder;
        std::function<quint16()> port; // read at each connection
        TransferTiming timing;
        std::function<bool()> stopRequested; // looked at in the pauses
    };

    enum class Outcome
    {
        Sent, // the clock took all three messages
        Failed, // not contacted, not reached, or a message not taken
        Stopped, // a stop came between the messages; nothing more reported
    };

    // addressError: the row's address cell could not be read as a range;
    // the pass then reports it and contacts nobody.
    TransferPass(const Context &context, DeviceRecord record, QString address,
                 std::optional<Error> addressError = std::nullopt);

    // The profile's messages: the last of the ten profile names equal to
    // the row's profile name selects the file. The error is the report text.
    static Result<ClockMessages> messagesFor(const TextTable &texts, const QString &folder,
                                             const QString &profileName);

    // Ends with the pause after every address, which a stop cuts short.
    Outcome run(TransferReporter &reporter);

private:
    // Sleeps, looking at the stop request; false when it came.
    [[nodiscard]] bool pause(int ms) const;
    // The pause after every address.
    void rest() const;
    Outcome fail(TransferReporter &reporter, const QString &text);

    const Context &m_context;
    DeviceRecord m_record;
    QString m_address;
    std::optional<Error> m_addressError;
};
