#pragma once

#include "platform/Result.h"
#include "rings/FleetRings.h"
#include "transfer/SendPreview.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class ApartReads;
class DeviceList;
class TextTable;
struct WeekPlan;

// Which clocks would ring on a day otherwise than the profile they should
// hold that day: for each address of the list, what it holds by the ledger
// (SendPreview::heldByLedger) against the expected profile, compared by the
// rings' times, kinds and pattern lengths. A clock that holds another
// profile with the same rings is not flagged; nor is one whose content the
// ledger does not know, or one never delivered to: those are their own
// states.
struct HeldRings
{
    enum class State
    {
        Same, // it would ring as expected
        Differs, // flagged
        Unknown, // delivered before the ledger kept what it delivered
        Nothing, // never delivered
    };

    struct Clock
    {
        QDate date;
        QString address;
        int row = 0; // in the list, from 1
        QString description;
        State state = State::Nothing;
        QString heldProfileName; // by the ledger; empty when never delivered
        int expectedProfile = 0; // 1 .. 10
        QString expectedProfileName;
        QString firstDifference; // "07:45 break-start 3.0 s → 07:50 break-start 3.0 s"; when Differs
    };

    QList<Clock> clocks; // by date, then by the list's rows and addresses

    // Only the flagged ones.
    [[nodiscard]] QList<Clock> flagged() const;

    // From what the clocks hold; a row whose expected profile cannot be used
    // is left out (the rings themselves report it).
    static HeldRings of(const DeviceList &list, const WeekPlan &plan, const FleetRings::Profiles &profiles,
                        const QHash<QString, SendPreview::Holding> &held, const TextTable &texts,
                        const QDate &first, int days);
    // The same, with what the ledger of `folder` says they hold.
    static Result<HeldRings> read(const DeviceList &list, const WeekPlan &plan,
                                  const FleetRings::Profiles &profiles, const TextTable &texts,
                                  const QString &folder, const QDate &first, int days);

    // What the ledger of `folder` says the clocks hold, read as one of
    // `reads` so that a window never waits on the ledger; `done` gets it
    // while their owner lives.
    using Holdings = QHash<QString, SendPreview::Holding>;
    using HeldDone = std::function<void(const Result<Holdings> &)>;
    static void readHeldApart(ApartReads &reads, QString folder, HeldDone done);

    // The first ring in which two contents differ on a day, as "held → expected",
    // a missing ring as "—"; empty when they ring the same.
    static QString firstDifference(const ClockContent &held, const ClockContent &expected, const QDate &date);

    // One ring as "07:45 break-start 3.0 s".
    static QString ringText(const Ring &ring);
};
