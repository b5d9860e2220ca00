#pragma once

#include "devices/DeviceRecord.h"
#include "ledger/LedgerClock.h"
#include "platform/Result.h"
#include "transfer/TransferOrder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class TextTable;
struct WeekPlan;
class QDate;

// What each clock holds compared with what it should hold today (its row's
// usual profile, or what the folder's week plan makes of it today:
// ExpectedProfile), worked out from the ledger and the profile files as they
// are now, for every address of every row (a range row has one per address).
//
// The order is the severity: a row shows the worst state of its addresses.
enum class ClockState
{
    UpToDate, // its last delivery is exactly what the profile it should hold would send now
    OutOfDate, // delivered, but not that: the profile (its file, the row's, or the day's) has changed since
    NeverSent, // no send attempt at all
    NotTried, // its last send attempt: a run stopped or closed before reaching it
    Failed, // its last send attempt failed
};

// One address of one row and its state.
struct AddressState
{
    quint64 rowId = 0;
    QString address;
    ClockState state = ClockState::NeverSent;
    int profileNumberNow = 0; // the profile it should hold; 0: the row's profile name matches no profile
    // Why: the plan's day and what it makes of the row's profile ("Sobota:
    // Profil 1 → Profil 9"); empty where the folder has no plan, the row's
    // profile is none of the ten, or the profile was given.
    QString reason;
    // SHA-256 of the three messages the row's profile would send now; empty
    // when its file gives no messages.
    QByteArray fingerprintNow;
    std::optional<LedgerClock> known; // what the ledger knows of the address
};

class ClockStates
{
public:
    ClockStates() = delete;

    // "up-to-date", "out-of-date", "failed", "not-tried", "never-sent": the
    // words of the command line's output.
    static QString word(ClockState state);

    // An address's state from what the ledger knows of it (nullptr: nothing)
    // and the fingerprint of what it would be sent now (empty: nothing
    // could be sent). A failed attempt comes first: the clock may hold part
    // of a configuration. A clock that a stopped run did not reach but whose
    // last delivery is still what it would get now is up to date: nothing
    // it holds is wrong.
    static ClockState stateOf(const LedgerClock *known, const QByteArray &fingerprintNow);

    // The fingerprints of the ten profiles as their files are now (profile k
    // at k - 1); empty where a file gives no messages.
    static std::vector<QByteArray> profileFingerprints(const TextTable &texts, const QString &folder);

    // Every address of every row, in list order and range order. A row's
    // profile is the one its name selects, or `profileNumber` (1 .. 10) for
    // every row when given. A cell that is no address is one entry of its
    // own text, as a send makes one attempt of it.
    static QList<AddressState> of(const QList<DeviceRecord> &records, const TextTable &texts,
                                  const std::vector<QByteArray> &fingerprints,
                                  const QHash<QString, LedgerClock> &known,
                                  std::optional<int> profileNumber = std::nullopt);
    // The same, each row measured against what `plan` gives it on `date`.
    static QList<AddressState> of(const QList<DeviceRecord> &records, const TextTable &texts,
                                  const std::vector<QByteArray> &fingerprints,
                                  const QHash<QString, LedgerClock> &known, const WeekPlan &plan,
                                  const QDate &date);

    // The states today (ProgramClock), reading the profile files of
    // `folder`, its week plan and its ledger (read only; no ledger yet:
    // every address is never-sent). With `profileNumber`, every row is
    // measured against that profile instead. A plan file that cannot be
    // read is the error: what the clocks should hold is then unknown.
    static Result<QList<AddressState>> read(const QList<DeviceRecord> &records, const TextTable &texts,
                                            const QString &folder,
                                            std::optional<int> profileNumber = std::nullopt);
    // The same on another day of the plan.
    static Result<QList<AddressState>> readOn(const QList<DeviceRecord> &records, const TextTable &texts,
                                              const QString &folder, const QDate &date);
    // Rows that name the profile they should hold already (a send by the
    // plan's, PlanSend): measured against their own names, the plan unread.
    static Result<QList<AddressState>> readAsNamed(const QList<DeviceRecord> &records, const TextTable &texts,
                                                   const QString &folder);

    // failed, not-tried or never-sent: the clocks a send of the failed ones
    // takes.
    static bool isUnconfigured(ClockState state);
    // Anything but up-to-date: the clocks a send of the out-of-date ones
    // takes.
    static bool needsSending(ClockState state);

    // The addresses whose state passes `wanted`, by row id, and the rows
    // (of `records`, in their order) that have any.
    struct Choice
    {
        QList<DeviceRecord> records;
        AddressesByRow addresses;
    };
    static Choice choose(const QList<DeviceRecord> &records, const QList<AddressState> &states,
                         bool (*wanted)(ClockState));

    // Narrows an order's records to the addresses that are not up to date,
    // read from its folder's ledger and profiles now; each row taken is
    // marked (the run takes marked rows) and adds its line of rowNotes.
    // Returns why the states could not be read (the order then has no
    // records), or nothing.
    static QString restrictToNotUpToDate(TransferOrder &order);
};
