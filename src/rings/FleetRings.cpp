/*
 * Works out which rings a span of days brings and which rows of the device list sound them.
 * readProfiles turns the profile files into clock contents once; of then walks days and rows,
 * takes the profile due from DayProfiles, expands its content through ofContent and merges equal
 * rings in a map. The map's key settles both what counts as one ring and the order of the result.
 */
#include "rings/FleetRings.h"

#include "devices/AddressRange.h"
#include "profiles/ProfileFile.h"
#include "rings/DayProfiles.h"
#include "transfer/RunProfiles.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <tuple>

namespace {
constexpr int kZoneLine = 120;
constexpr int kSecondsPerMinute = 60;

// What makes two rings one.
using RingKey = std::tuple<QDate, QTime, int, QString, QString, bool, int>;

// QMap sorts by this tuple, so the order of its fields is the order of the result. Offset and
// daylight saving keep apart rings whose zone text is equal but whose clocks hold other settings.
RingKey keyOf(const Ring &ring)
{
    return {ring.date,   ring.time,           int(ring.kind),  ring.zone,
            ring.offset, ring.daylightSaving, ring.sirenTenths};
}

template<typename T> void addOnce(QList<T> &list, const T &value)
{
    if (!list.contains(value))
        list.append(value);
}
} // namespace

FleetRings::Profiles FleetRings::readProfiles(const TextTable &texts, const QString &folder)
{
    const RunProfiles run(texts, folder);
    Profiles profiles;
    // A profile that fails leaves its message and the loop goes on, so it matters only once a row
    // needs it.
    for (int k = 1; k <= ProfileFile::kProfileCount; ++k) {
        const auto at = std::size_t(k - 1);
        const auto messages = run.messagesFor(k);
        if (!messages) {
            profiles.errors.at(at) = messages.error().message;
            continue;
        }
        auto content = ClockContent::of(*messages);
        if (!content) {
            profiles.errors.at(at) = content.error().message;
            continue;
        }
        profiles.content.at(at) = std::move(*content);
        // A file with fewer than 120 lines leaves the zone empty; the profile still counts as
        // usable.
        const auto lines = ProfileFile::readLines(FolderFiles(folder).profile(k));
        if (lines && lines->size() >= kZoneLine)
            profiles.zone.at(at) = lines->at(kZoneLine - 1);
    }
    return profiles;
}

QList<Ring> FleetRings::ofContent(const ClockContent &content, const QDate &date)
{
    QList<Ring> rings;
    for (const ClockContent::Entry &entry : content.schedule) {
        const QTime time = QTime::fromString(entry.time, QStringLiteral("HH:mm"));
        if (!time.isValid())
            continue; // an unused slot, or a time no clock reaches
        const auto add = [&](const QDateTime &at, Ring::Kind kind) {
            Ring ring;
            ring.date = at.date();
            ring.time = at.time();
            ring.kind = kind;
            ring.sirenTenths = content.sirenLength(Ring::pattern(kind));
            ring.offset = content.settings.zoneOffset;
            ring.daylightSaving = content.settings.daylightSaving == QLatin1String("1");
            rings.append(ring);
        };
        // Local times without a zone: the clock counts its own minutes.
        const QDateTime start(date, time, Qt::UTC);
        // A break of 15 minutes at 23:50 gives a start at 23:50 and an end at 00:05 dated the next
        // day.
        if (entry.breakLength > 0) {
            add(start, Ring::Kind::BreakStart);
            add(start.addSecs(qint64(entry.breakLength) * kSecondsPerMinute), Ring::Kind::BreakEnd);
        } else {
            add(start, Ring::Kind::ShiftChange);
        }
    }
    return rings;
}

int FleetRings::clockCount(const QString &addressCell)
{
    auto range = AddressRange::parse(addressCell);
    if (!range)
        return 0;
    int count = 0;
    // The parsed range already stands on its first address, so that one is counted before
    // advancing.
    do {
        ++count;
    } while (range->advance());
    return count;
}

Result<QList<Ring>> FleetRings::of(const DeviceList &list, const WeekPlan &plan, const Profiles &profiles,
                                   const TextTable &texts, const QDate &first, int days)
{
    QMap<RingKey, Ring> rings;
    for (int day = 0; day < days; ++day) {
        const QDate date = first.addDays(day);
        for (const DayProfiles::Row &row : DayProfiles::on(list, plan, date, texts)) {
            if (row.profile == 0)
                continue; // a name that is no profile: a send refuses the row too
            const auto at = std::size_t(row.profile - 1);
            if (!profiles.content.at(at))
                return Error {profiles.errors.at(at)};
            const int clocks = clockCount(row.record.address);
            for (Ring ring : ofContent(*profiles.content.at(at), date)) {
                ring.zone = profiles.zone.at(at);
                Ring &kept = rings[keyOf(ring)];
                // operator[] has just created an empty ring when it has neither clocks nor rows.
                // The rows matter too: a cell that is no address adds 0 clocks but still adds its
                // row.
                if (kept.clocks == 0 && kept.rows.isEmpty())
                    kept = ring;
                addOnce(kept.profiles, row.profile);
                addOnce(kept.rows, row.row);
                if (!row.record.description.isEmpty())
                    addOnce(kept.descriptions, row.record.description);
                kept.clocks += clocks;
                // An empty description is a key here, although the list of descriptions leaves it
                // out.
                kept.clocksByDescription[row.record.description] += clocks;
            }
        }
    }
    QList<Ring> ordered;
    ordered.reserve(rings.size());
    for (Ring &ring : rings) {
        // Rows arrive in list order, so their profile numbers can come in any order.
        std::sort(ring.profiles.begin(), ring.profiles.end());
        ordered.append(std::move(ring));
    }
    return ordered;
}
