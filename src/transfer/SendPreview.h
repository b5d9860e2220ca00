#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "transfer/ClockContent.h"
#include "transfer/TransferOrder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ApartReads;
class TextTable;

// What a send would do, worked out without contacting a clock or writing a
// file: for each address the run would take, the profile it would get and
// what that changes against what the clock holds by the ledger (schedule
// rows added, removed or moved, siren patterns, volume, time server,
// daylight saving, zone, brightness).
struct SendPreview
{
    enum class Held
    {
        Nothing, // never delivered
        Unknown, // delivered before the ledger kept what it delivered
        Known,
    };

    struct Clock
    {
        QString address;
        QString profileName; // what it would get
        int profile = 0; // its number; 0 for a name that is none of the ten
        Held held = Held::Nothing;
        QString heldProfileName; // by the ledger; empty when never delivered
        QStringList changes; // empty when it would get what it holds, or when held is not Known
        QString problem; // why it would get nothing: the profile cannot be used
    };

    QList<Clock> clocks;

    // What one clock holds by the ledger.
    struct Holding
    {
        Held held = Held::Nothing;
        QString profileName; // the one delivered last; empty when never delivered
        std::optional<ClockContent> content; // when held is Known
    };
    // Every address the ledger has delivered to; one it never delivered to
    // is not there (Held::Nothing). No ledger yet: none.
    static Result<QHash<QString, Holding>> heldByLedger(const QString &folder);

    // The marked ones of `records`, each address of a range (only those in
    // `addresses` for a row it names), as a run takes them.
    static Result<SendPreview> of(const QList<DeviceRecord> &records, const AddressesByRow &addresses,
                                  const TextTable &texts, const QString &folder);

    // What the run of `order` would send: its records, narrowed first to
    // the clocks that are not up to date as its run's thread narrows them
    // (ClockStates::restrictToNotUpToDate) when the order asks for that.
    static Result<SendPreview> of(TransferOrder order);

    // The same, worked out as one of `reads`, so that a window never waits
    // on the ledger; `done` gets it while their owner lives.
    using Done = std::function<void(const Result<SendPreview> &)>;
    static void readApart(ApartReads &reads, QList<DeviceRecord> records, AddressesByRow addresses,
                          TextTable texts, QString folder, Done done);
    static void readApart(ApartReads &reads, TransferOrder order, Done done);

    // What taking `next` changes on a clock that holds `held`, one line each.
    static QStringList changes(const ClockContent &held, const ClockContent &next);

    // What the clock holds, in the table's words: nothing, unknown content,
    // its profile (with "no change" when it would get what it holds), or
    // why it would get nothing.
    static QString heldText(const Clock &clock, const TextTable &texts);
    // One line of changes() in the table's words: what happens to the item,
    // padded to `column` characters (at least one blank), then the item.
    static QString changeText(const QString &line, const TextTable &texts, int column = 0);
    // The column that lines the items of changeText() up: the longest of
    // its words and two blanks.
    static int changeColumn(const TextTable &texts);
};
