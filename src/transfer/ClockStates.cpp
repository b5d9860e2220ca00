#include "transfer/ClockStates.h"

#include "devices/AddressRange.h"
#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"
#include "profiles/ProfileFile.h"
#include "texts/TextTable.h"
#include "transfer/RunProfiles.h"

#include <algorithm>
#include <utility>

QString ClockStates::word(ClockState state)
{
    switch (state) {
    case ClockState::UpToDate:
        return QStringLiteral("up-to-date");
    case ClockState::OutOfDate:
        return QStringLiteral("out-of-date");
    case ClockState::Failed:
        return QStringLiteral("failed");
    case ClockState::NotTried:
        return QStringLiteral("not-tried");
    case ClockState::NeverSent:
        break;
    }
    return QStringLiteral("never-sent");
}

ClockState ClockStates::stateOf(const LedgerClock *known, const QByteArray &fingerprintNow)
{
    if (!known)
        return ClockState::NeverSent;
    if (known->lastResult == LedgerAttempt::Result::Failed)
        return ClockState::Failed;
    if (known->wasDelivered() && !fingerprintNow.isEmpty() && known->deliveredFingerprint == fingerprintNow)
        return ClockState::UpToDate;
    if (known->lastResult == LedgerAttempt::Result::NotTried)
        return ClockState::NotTried;
    return known->wasDelivered() ? ClockState::OutOfDate : ClockState::NeverSent;
}

std::vector<QByteArray> ClockStates::profileFingerprints(const TextTable &texts, const QString &folder)
{
    const RunProfiles profiles(texts, folder);
    std::vector<QByteArray> fingerprints;
    fingerprints.reserve(ProfileFile::kProfileCount);
    for (int k = 1; k <= ProfileFile::kProfileCount; ++k) {
        const auto messages = profiles.messagesFor(k);
        fingerprints.push_back(messages ? messages->fingerprint() : QByteArray());
    }
    return fingerprints;
}

QList<AddressState> ClockStates::of(const QList<DeviceRecord> &records, const TextTable &texts,
                                    const std::vector<QByteArray> &fingerprints,
                                    const QHash<QString, LedgerClock> &known,
                                    std::optional<int> profileNumber)
{
    QList<AddressState> states;
    // Most addresses of a plant have been sent to: a fair first size.
    states.reserve(std::max<qsizetype>(records.size(), known.size()));
    for (const DeviceRecord &record : records) {
        const int number = profileNumber.value_or(texts.profileNumber(record.profileName));
        const QByteArray now = number >= 1 && static_cast<std::size_t>(number) <= fingerprints.size()
            ? fingerprints.at(static_cast<std::size_t>(number - 1))
            : QByteArray();
        const auto add = [&](const QString &address) {
            AddressState state;
            state.rowId = record.id;
            state.address = address;
            state.profileNumberNow = number;
            state.fingerprintNow = now;
            const auto found = known.constFind(address);
            if (found != known.constEnd())
                state.known = *found;
            state.state = stateOf(state.known ? &*state.known : nullptr, now);
            states.append(std::move(state));
        };
        auto range = AddressRange::parse(record.address);
        if (!range) {
            add(record.address);
            continue;
        }
        do {
            add(range->address());
        } while (range->advance());
    }
    return states;
}

Result<QList<AddressState>> ClockStates::read(const QList<DeviceRecord> &records, const TextTable &texts,
                                              const QString &folder, std::optional<int> profileNumber)
{
    auto ledger = Ledger::openForReading(FolderFiles(folder).ledger());
    if (!ledger)
        return ledger.error();
    QHash<QString, LedgerClock> known;
    if (*ledger) {
        auto clocks = (*ledger)->clocks();
        if (!clocks)
            return clocks.error();
        known = std::move(*clocks);
    }
    return of(records, texts, profileFingerprints(texts, folder), known, profileNumber);
}

bool ClockStates::isUnconfigured(ClockState state)
{
    return state == ClockState::Failed || state == ClockState::NotTried || state == ClockState::NeverSent;
}

bool ClockStates::needsSending(ClockState state)
{
    return state != ClockState::UpToDate;
}

ClockStates::Choice ClockStates::choose(const QList<DeviceRecord> &records, const QList<AddressState> &states,
                                        bool (*wanted)(ClockState))
{
    Choice choice;
    for (const AddressState &state : states) {
        if (wanted(state.state))
            choice.addresses[state.rowId].insert(state.address);
    }
    for (const DeviceRecord &record : records) {
        if (choice.addresses.contains(record.id))
            choice.records.append(record);
    }
    return choice;
}

QString ClockStates::restrictToNotUpToDate(TransferOrder &order)
{
    const QList<DeviceRecord> candidates = std::exchange(order.records, {});
    const auto states = read(candidates, order.texts, order.folder);
    if (!states)
        return states.error().message;
    Choice chosen = choose(candidates, *states, &needsSending);
    order.records = std::move(chosen.records);
    order.addresses = std::move(chosen.addresses);
    // The run takes the marked rows of its order: these are chosen whatever
    // their marks in the list, which stay as they are.
    for (DeviceRecord &record : order.records) {
        record.mark = QLatin1String(kMarked);
        if (const auto note = order.rowNotes.constFind(record.id); note != order.rowNotes.constEnd())
            order.notes.append(*note);
    }
    return {};
}
