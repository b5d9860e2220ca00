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

// What each clock holds compared with what its row would send it now,
// worked out from the ledger and the profile files as they are now, for
// every address of every row (a range row has one per address).
//
// The order is the severity: a row shows the worst state of its addresses.
enum class ClockState
{
    UpToDate, // its last delivery is exactly what its row's profile would send now
    OutOfDate, // delivered, but the profile (its file, or the row's profile name) has changed since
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
    int profileNumberNow = 0; // 0: the row's profile name matches no profile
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

    // The same, reading the profile files of `folder` and its ledger (read
    // only; no ledger yet: every address is never-sent).
    static Result<QList<AddressState>> read(const QList<DeviceRecord> &records, const TextTable &texts,
                                            const QString &folder,
                                            std::optional<int> profileNumber = std::nullopt);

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
