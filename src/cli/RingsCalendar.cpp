/*
 * Builds iCalendar text from a list of rings. For each ring, write adds the zone's definition if
 * it is new and then the event, and at the end turns the whole component tree into bytes and frees
 * it. The name and the definition of a zone both depend on databaseZone, which keeps an event's
 * TZID in step with its VTIMEZONE. A ring without a database zone gets a fixed one made from its
 * offset.
 */
#include "cli/RingsCalendar.h"

#include "platform/Wording.h"
#include "profiles/ProfileWording.h"
#include "profiles/TimeZones.h"
#include "texts/TextEntry.h"

#include <QCryptographicHash>
#include <QSet>

#include <libical/ical.h>

#include <cmath>
#include <cstdlib>

namespace {
constexpr int kTenthsPerSecond = 10;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kOffsetDigits = 5; // "+0100"
constexpr int kFixedZoneYear = 1970;

// The offset the clocks hold, in seconds east of Greenwich; 0 for none.
int offsetSeconds(const QString &offset)
{
    // "+0545" gives 5 * 60 + 45 = 345 minutes, so 20700 seconds; "-0330" gives -12600. An empty
    // offset has the wrong length and gives 0.
    if (offset.size() != kOffsetDigits || (offset.front() != u'+' && offset.front() != u'-'))
        return 0;
    const int hours = offset.mid(1, 2).toInt();
    const int minutes = offset.mid(3, 2).toInt();
    const int seconds = (hours * kMinutesPerHour + minutes) * kSecondsPerMinute;
    return offset.front() == u'-' ? -seconds : seconds;
}

// A zone that never moves: whole hours by the database's Etc names (whose
// sign is the reverse of the offset's), other offsets as "UTC+05:45".
QString fixedZoneName(int seconds)
{
    // The sign is dropped first so that the division and the remainder work on a positive number:
    // 3600 becomes "Etc/GMT-1", and -12600, with 210 minutes, "UTC-03:30".
    const int minutes = std::abs(seconds) / kSecondsPerMinute;
    if (seconds == 0)
        return QStringLiteral("Etc/GMT");
    if (minutes % kMinutesPerHour == 0)
        return QStringLiteral("Etc/GMT%1%2")
            .arg(seconds > 0 ? QStringLiteral("-") : QStringLiteral("+"))
            .arg(minutes / kMinutesPerHour);
    return QStringLiteral("UTC%1%2:%3")
        .arg(seconds > 0 ? QStringLiteral("+") : QStringLiteral("-"))
        .arg(minutes / kMinutesPerHour, 2, 10, QLatin1Char('0'))
        .arg(minutes % kMinutesPerHour, 2, 10, QLatin1Char('0'));
}

// The database's zone of a ring, when its clocks follow one.
icaltimezone *databaseZone(const Ring &ring)
{
    // Null sends the ring to a fixed zone: without daylight saving, without a name for its zone
    // item, or with a name libical does not find.
    if (!ring.daylightSaving)
        return nullptr;
    const QByteArray name = TimeZones::zoneName(ring.zone).toUtf8();
    if (name.isEmpty())
        return nullptr;
    return icaltimezone_get_builtin_timezone(name.constData());
}

// The VTIMEZONE of a ring's TZID.
icalcomponent *zoneComponent(const Ring &ring, const QByteArray &id)
{
    if (icaltimezone *zone = databaseZone(ring)) {
        // The built-in component belongs to libical, so a copy is renamed and handed to the
        // calendar, which frees it later with the rest of the tree.
        icalcomponent *component = icalcomponent_new_clone(icaltimezone_get_component(zone));
        // libical names its own zones with a prefix; the file names them plainly.
        if (icalproperty *tzid = icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(tzid, id.constData());
        return component;
    }
    const int seconds = offsetSeconds(ring.offset);
    icalcomponent *component = icalcomponent_new_vtimezone();
    icalcomponent_add_property(component, icalproperty_new_tzid(id.constData()));
    // One STANDARD part with the same offset before and after its start describes a zone without
    // any change of time.
    icalcomponent *standard = icalcomponent_new_xstandard();
    struct icaltimetype start = icaltime_null_time();
    start.year = kFixedZoneYear;
    start.month = 1;
    start.day = 1;
    icalcomponent_add_property(standard, icalproperty_new_dtstart(start));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetfrom(seconds));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetto(seconds));
    icalcomponent_add_property(standard, icalproperty_new_tzname(id.constData()));
    icalcomponent_add_component(component, standard);
    return component;
}

struct icaltimetype localTime(const QDateTime &at)
{
    // No zone is set in the value itself; the TZID parameter that withZone adds names it.
    struct icaltimetype time = icaltime_null_time();
    time.year = at.date().year();
    time.month = at.date().month();
    time.day = at.date().day();
    time.hour = at.time().hour();
    time.minute = at.time().minute();
    time.second = at.time().second();
    return time;
}

icalproperty *withZone(icalproperty *property, const QByteArray &id)
{
    // The property owns the parameter from here on. It is returned so that the call can sit inside
    // icalcomponent_add_property.
    icalproperty_add_parameter(property, icalparameter_new_tzid(id.constData()));
    return property;
}

QString summaryOf(const Ring &ring)
{
    QString summary = Ring::text(ring.kind);
    if (!ring.descriptions.isEmpty())
        summary += QStringLiteral(": ") + ring.descriptions.join(QStringLiteral(", "));
    return summary;
}

QString descriptionOf(const Ring &ring)
{
    QStringList rows;
    for (const int row : ring.rows)
        rows << QString::number(row);
    QStringList profiles;
    for (const int profile : ring.profiles)
        profiles << QString::number(profile);
    return Wording::format(RingsEventDescription,
                           {QString::number(ring.clocks), rows.join(u' '), profiles.join(u' '),
                            ProfileWording::seconds(ring.sirenTenths)});
}

QByteArray uidOf(const Ring &ring, const QString &zone)
{
    // Rows, profiles and the number of clocks stay out of the key, so a ring that gains a row
    // keeps its UID. Changing this format would change the UIDs, and a calendar that has the
    // events would get them a second time.
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(ring.date.toString(Qt::ISODate), ring.time.toString(QStringLiteral("HHmm")),
                                 Ring::word(ring.kind), zone);
    // The zone enters the UID through this hash alone; it tells apart rings of the same minute and
    // kind in two zones. Sixteen hex digits keep 64 bits.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return ring.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + '-' +
        ring.time.toString(QStringLiteral("HHmm")).toLatin1() + '-' + Ring::word(ring.kind).toLatin1() + '-' +
        hash + "@tikvora";
}
} // namespace

QString RingsCalendar::zoneId(const Ring &ring)
{
    if (databaseZone(ring) != nullptr)
        return TimeZones::zoneName(ring.zone);
    return fixedZoneName(offsetSeconds(ring.offset));
}

QByteArray RingsCalendar::write(const QList<Ring> &rings, const QDateTime &stamp)
{
    icalcomponent *calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Tikvora//Rings//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));

    QSet<QString> zones;
    // Computed once, so that the events of one file share a DTSTAMP, in UTC.
    struct icaltimetype made =
        icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    for (const Ring &ring : rings) {
        const QString zone = zoneId(ring);
        const QByteArray id = zone.toUtf8();
        // Rings often share a zone, and its definition belongs in the file once.
        if (!zones.contains(zone)) {
            zones.insert(zone);
            icalcomponent_add_component(calendar, zoneComponent(ring, id));
        }
        const QDateTime start(ring.date, ring.time,
                              Qt::UTC); // local to the clocks: no shift of this computer's
        // Tenths are rounded up, as icaltimetype holds whole seconds, and at least one second is
        // kept so that no event ends at its own start: 25 tenths give 3 seconds, 0 give 1.
        const int seconds = int(std::ceil(double(ring.sirenTenths) / kTenthsPerSecond));
        const QDateTime end = start.addSecs(std::max(seconds, 1));

        icalcomponent *event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(uidOf(ring, zone).constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(made));
        icalcomponent_add_property(event, withZone(icalproperty_new_dtstart(localTime(start)), id));
        icalcomponent_add_property(event, withZone(icalproperty_new_dtend(localTime(end)), id));
        icalcomponent_add_property(event, icalproperty_new_summary(summaryOf(ring).toUtf8().constData()));
        icalcomponent_add_property(event,
                                   icalproperty_new_description(descriptionOf(ring).toUtf8().constData()));
        // Transparent events do not show the calendar's owner as busy.
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar, event);
    }
    // The _r form returns a buffer that the caller has to free, so the text is copied into bytes
    // first. Freeing the calendar also frees the zones and events added to it.
    char *text = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return bytes;
}
