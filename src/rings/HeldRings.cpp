/*
 * Compares what each clock holds by the ledger with the profile it should hold, day by day. of
 * expands every row into its addresses, looks each one up among the holdings and lets
 * firstDifference set the two contents' rings side by side. The holdings are one snapshot, used
 * unchanged for all days of the span; read fetches them on the spot, while readHeldApart only
 * fetches them and leaves the comparison to its caller.
 */
#include "rings/HeldRings.h"

#include "devices/AddressRange.h"
#include "platform/ApartReads.h"
#include "profiles/ProfileWording.h"
#include "rings/DayProfiles.h"
#include "texts/TextTable.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

namespace {
using RingSound = std::tuple<QDate, QTime, int, int>;

// Sorting makes the comparison independent of the slots in which a schedule keeps its entries: the
// same breaks entered in another order give the same list. Zone and offset are not part of a
// sound, so a difference in them alone does not show.
QList<RingSound> soundsOf(const ClockContent &content, const QDate &date)
{
    QList<RingSound> sounds;
    const QList<Ring> rings = FleetRings::ofContent(content, date);
    QList<Ring> sorted = rings;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ring &a, const Ring &b) {
        return std::tuple(a.date, a.time, int(a.kind), a.sirenTenths) <
            std::tuple(b.date, b.time, int(b.kind), b.sirenTenths);
    });
    sounds.reserve(sorted.size());
    for (const Ring &ring : sorted)
        sounds.append({ring.date, ring.time, int(ring.kind), ring.sirenTenths});
    return sounds;
}

// Gives the addresses one by one in the range's order; a cell that does not parse gives none, so
// its row adds no clocks to the result.
QList<QString> addressesOf(const QString &cell)
{
    QList<QString> addresses;
    auto range = AddressRange::parse(cell);
    if (!range)
        return addresses;
    do {
        addresses.append(range->address());
    } while (range->advance());
    return addresses;
}
} // namespace

QString HeldRings::ringText(const Ring &ring)
{
    return ring.time.toString(QStringLiteral("HH:mm")) + u' ' + Ring::text(ring.kind) + u' ' +
        ProfileWording::seconds(ring.sirenTenths);
}

QString HeldRings::firstDifference(const ClockContent &held, const ClockContent &expected, const QDate &date)
{
    const QList<RingSound> was = soundsOf(held, date);
    const QList<RingSound> is = soundsOf(expected, date);
    const auto text = [](const RingSound &sound) {
        Ring ring;
        ring.date = std::get<0>(sound);
        ring.time = std::get<1>(sound);
        ring.kind = Ring::Kind(std::get<2>(sound));
        ring.sirenTenths = std::get<3>(sound);
        return ringText(ring);
    };
    const qsizetype count = std::max(was.size(), is.size());
    // The lists are compared position by position. With 07:45 and 09:00 held and only 09:00
    // expected, the first position already differs and the text pairs 07:45 with 09:00. The dash
    // appears only where one list has ended, as when the expected one has a further ring at the
    // end.
    for (qsizetype at = 0; at < count; ++at) {
        const bool hasWas = at < was.size();
        const bool hasIs = at < is.size();
        if (hasWas && hasIs && was.at(at) == is.at(at))
            continue;
        return (hasWas ? text(was.at(at)) : QStringLiteral("—")) + QStringLiteral(" → ") +
            (hasIs ? text(is.at(at)) : QStringLiteral("—"));
    }
    return {};
}

QList<HeldRings::Clock> HeldRings::flagged() const
{
    QList<Clock> found;
    std::copy_if(clocks.cbegin(), clocks.cend(), std::back_inserter(found),
                 [](const Clock &clock) { return clock.state == State::Differs; });
    return found;
}

HeldRings HeldRings::of(const DeviceList &list, const WeekPlan &plan, const FleetRings::Profiles &profiles,
                        const QHash<QString, SendPreview::Holding> &held, const TextTable &texts,
                        const QDate &first, int days)
{
    HeldRings result;
    for (int day = 0; day < days; ++day) {
        const QDate date = first.addDays(day);
        for (const DayProfiles::Row &row : DayProfiles::on(list, plan, date, texts)) {
            // A row whose name is no profile has nothing to compare with and is left out, like one
            // whose profile cannot be used.
            if (row.profile == 0)
                continue;
            const auto &expected = profiles.content.at(std::size_t(row.profile - 1));
            if (!expected)
                continue;
            for (const QString &address : addressesOf(row.record.address)) {
                Clock clock;
                clock.date = date;
                clock.address = address;
                clock.row = row.row;
                clock.description = row.record.description;
                clock.expectedProfile = row.profile;
                clock.expectedProfileName = texts.profileName(row.profile);
                // The key is the address as AddressRange writes it, so the holdings must spell
                // addresses the same way to be found.
                const auto found = held.constFind(address);
                if (found == held.cend()) {
                    clock.state = State::Nothing;
                } else {
                    clock.heldProfileName = found->profileName;
                    // A delivery is on record here, but without its content; the held profile's
                    // name is still passed on.
                    if (!found->content) {
                        clock.state = State::Unknown;
                    } else {
                        clock.firstDifference = firstDifference(*found->content, *expected, date);
                        // The text doubles as the verdict: a difference always contains the arrow,
                        // so an empty text can only mean equal rings.
                        clock.state = clock.firstDifference.isEmpty() ? State::Same : State::Differs;
                    }
                }
                result.clocks.append(std::move(clock));
            }
        }
    }
    return result;
}

Result<HeldRings> HeldRings::read(const DeviceList &list, const WeekPlan &plan,
                                  const FleetRings::Profiles &profiles, const TextTable &texts,
                                  const QString &folder, const QDate &first, int days)
{
    const auto held = SendPreview::heldByLedger(folder);
    if (!held)
        return held.error();
    return of(list, plan, profiles, *held, texts, first, days);
}

void HeldRings::readHeldApart(ApartReads &reads, QString folder, HeldDone done)
{
    // The task owns its copy of the folder's name, so it does not depend on the caller's string.
    reads.start([folder = std::move(folder)] { return SendPreview::heldByLedger(folder); }, std::move(done));
}
