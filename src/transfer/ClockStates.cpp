/*
 * Finds each address's state by comparing the fingerprint the ledger has of its last delivery with
 * that of the messages its profile would give now. The read functions load the ledger, the profile
 * files and, where it matters, the week plan, then call an of() overload; both overloads end in
 * statesOf() and differ only in the Expectation that picks a row's profile. statesOf() spreads
 * rows into addresses and leaves the verdict to stateOf(). choose() and restrictToNotUpToDate()
 * use the result to narrow what is sent.
 */
#include "transfer/ClockStates.h"

#include "devices/AddressRange.h"
#include "ledger/Ledger.h"
#include "plan/ExpectedProfile.h"
#include "plan/PlanFile.h"
#include "plan/PlanSend.h"
#include "platform/FolderFiles.h"
#include "platform/ProgramClock.h"
#include "profiles/ProfileFile.h"
#include "texts/TextTable.h"
#include "transfer/RunProfiles.h"

#include <algorithm>
#include <functional>
#include <utility>

QString ClockStates::word(ClockState state)
{
    // There is no default label, so a compiler can warn when a new state has no word here.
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
    // An empty fingerprint must not count as a match: a delivered clock whose profile gives no
    // messages now is out of date, not up to date.
    if (known->wasDelivered() && !fingerprintNow.isEmpty() && known->deliveredFingerprint == fingerprintNow)
        return ClockState::UpToDate;
    // Tested before the delivery below: a clock with an older, different delivery that a stopped
    // run did not reach is NotTried, not OutOfDate.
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
        // A profile without messages still takes its place in the list, since callers find profile
        // k at k - 1.
        fingerprints.push_back(messages ? messages->fingerprint() : QByteArray());
    }
    return fingerprints;
}

namespace {

// What a row's clocks are measured against: its profile number and why.
using Expectation = std::function<std::pair<int, QString>(const DeviceRecord &)>;

QList<AddressState> statesOf(const QList<DeviceRecord> &records, const std::vector<QByteArray> &fingerprints,
                             const QHash<QString, LedgerClock> &known, const Expectation &expectation)
{
    QList<AddressState> states;
    // Most addresses of a plant have been sent to: a fair first size.
    states.reserve(std::max<qsizetype>(records.size(), known.size()));
    for (const DeviceRecord &record : records) {
        const std::pair<int, QString> expected = expectation(record);
        const int number = expected.first;
        const QString &reason = expected.second;
        // The range is checked before the subtraction: number 0, a name that matches no profile,
        // would otherwise become a huge index and at() would throw. Such a row gets an empty
        // fingerprint, so none of its addresses can be up to date.
        const QByteArray now = number >= 1 && static_cast<std::size_t>(number) <= fingerprints.size()
            ? fingerprints.at(static_cast<std::size_t>(number - 1))
            : QByteArray();
        const auto add = [&](const QString &address) {
            AddressState state;
            state.rowId = record.id;
            state.address = address;
            state.profileNumberNow = number;
            state.reason = reason;
            state.fingerprintNow = now;
            const auto found = known.constFind(address);
            if (found != known.constEnd())
                state.known = *found;
            // The pointer goes to the copy inside this state and is used only during the call,
            // before the state is moved into the list.
            state.state = ClockStates::stateOf(state.known ? &*state.known : nullptr, now);
            states.append(std::move(state));
        };
        AddressRange::forEachAddress(record.address, add);
    }
    return states;
}

Expectation asNamed(const TextTable &texts, std::optional<int> profileNumber)
{
    // The function returned holds a reference to the texts, so it must not outlive them. A given
    // number wins over the row's name, though the name is looked up either way, as value_or()
    // takes a value already worked out.
    return [&texts, profileNumber](const DeviceRecord &record) {
        return std::pair<int, QString>(profileNumber.value_or(texts.profileNumber(record.profileName)), {});
    };
}

Result<QHash<QString, LedgerClock>> knownClocks(const QString &folder)
{
    auto ledger = Ledger::openForReading(FolderFiles(folder).ledger());
    if (!ledger)
        return ledger.error();
    // No ledger is an empty table, which makes every address NeverSent; a ledger that fails to
    // open is an error instead, so it can't pass for clocks never sent to.
    if (!*ledger)
        return QHash<QString, LedgerClock>();
    return (*ledger)->clocks();
}

} // namespace

QList<AddressState> ClockStates::of(const QList<DeviceRecord> &records, const TextTable &texts,
                                    const std::vector<QByteArray> &fingerprints,
                                    const QHash<QString, LedgerClock> &known,
                                    std::optional<int> profileNumber)
{
    return statesOf(records, fingerprints, known, asNamed(texts, profileNumber));
}

QList<AddressState> ClockStates::of(const QList<DeviceRecord> &records, const TextTable &texts,
                                    const std::vector<QByteArray> &fingerprints,
                                    const QHash<QString, LedgerClock> &known, const WeekPlan &plan,
                                    const QDate &date)
{
    // The day's rule is the same for all rows, so it is worked out once. The lambda may capture by
    // reference because statesOf() is done with it before this function returns.
    const WeekPlan::DayRule rule = plan.dayRule(date);
    return statesOf(records, fingerprints, known, [&](const DeviceRecord &record) {
        ExpectedProfile expected = ExpectedProfile::of(record, plan, rule, texts);
        return std::pair<int, QString>(expected.profile, std::move(expected.reason));
    });
}

Result<QList<AddressState>> ClockStates::read(const QList<DeviceRecord> &records, const TextTable &texts,
                                              const QString &folder, std::optional<int> profileNumber)
{
    // Only this path looks at the plan. With a number given the plan file is not opened, so a
    // broken one does no harm then.
    if (!profileNumber)
        return readOn(records, texts, folder, ProgramClock::today());
    const auto known = knownClocks(folder);
    if (!known)
        return known.error();
    return of(records, texts, profileFingerprints(texts, folder), *known, profileNumber);
}

Result<QList<AddressState>> ClockStates::readOn(const QList<DeviceRecord> &records, const TextTable &texts,
                                                const QString &folder, const QDate &date)
{
    // Plan and ledger come first, so an error in either returns before the messages of all
    // profiles are built.
    const auto loaded = PlanFile::load(FolderFiles(folder).plan());
    if (!loaded)
        return loaded.error();
    const auto known = knownClocks(folder);
    if (!known)
        return known.error();
    const auto fingerprints = profileFingerprints(texts, folder);
    // Without a plan, every row goes by its own profile, as it always has.
    if (!loaded->exists)
        return of(records, texts, fingerprints, *known);
    return of(records, texts, fingerprints, *known, loaded->plan, date);
}

Result<QList<AddressState>> ClockStates::readAsNamed(const QList<DeviceRecord> &records,
                                                     const TextTable &texts, const QString &folder)
{
    const auto known = knownClocks(folder);
    if (!known)
        return known.error();
    return of(records, texts, profileFingerprints(texts, folder), *known);
}

bool ClockStates::isUnconfigured(ClockState state)
{
    return state == ClockState::Failed || state == ClockState::NotTried || state == ClockState::NeverSent;
}

bool ClockStates::needsSending(ClockState state)
{
    // Unlike isUnconfigured(), this takes in OutOfDate clocks, which hold a complete but older
    // configuration.
    return state != ClockState::UpToDate;
}

ClockStates::Choice ClockStates::choose(const QList<DeviceRecord> &records, const QList<AddressState> &states,
                                        bool (*wanted)(ClockState))
{
    Choice choice;
    for (const AddressState &state : states) {
        // The test must come before the lookup: operator[] creates the row's entry, and the loop
        // below takes any row that has one. A row with no wanted address would otherwise be chosen
        // with an empty set.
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
    // The records are moved out at once, so each early return below leaves the order with none and
    // nothing can be sent by mistake.
    QList<DeviceRecord> candidates = std::exchange(order.records, {});
    // An order whose profiles were named explicitly keeps them, and one without a folder has no
    // plan to look in.
    if (!order.profilesNamed && !order.folder.isEmpty()) {
        // Where the folder has a plan, each row goes with its profile of the day.
        auto today =
            PlanSend::forDay(candidates, order.texts, FolderFiles(order.folder), ProgramClock::today());
        if (!today)
            return today.error().message;
        if (*today) {
            // These rows now name the day's profile themselves, which is why the states below are
            // read with readAsNamed(): the plan is not applied a second time.
            candidates = std::move((*today)->records);
            order.rowNotes = (*today)->logReasons();
        }
    }
    const auto states = readAsNamed(candidates, order.texts, order.folder);
    if (!states)
        return states.error().message;
    // The choice is by address, not by row: a range row of three addresses with one up to date
    // stays in the order, with the other two as its addresses.
    Choice chosen = choose(candidates, *states, &needsSending);
    order.records = std::move(chosen.records);
    order.addresses = std::move(chosen.addresses);
    // The run takes the marked rows of its order: these are chosen whatever
    // their marks in the list, which stay as they are.
    for (DeviceRecord &record : order.records) {
        record.mark = QLatin1String(kMarked);
        // Notes are added in this loop, after the choice, so a row that was dropped leaves no line
        // about its profile.
        if (const auto note = order.rowNotes.constFind(record.id); note != order.rowNotes.constEnd())
            order.notes.append(*note);
    }
    return {};
}
