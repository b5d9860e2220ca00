#pragma once

#include "rings/Ring.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The rings as an iCalendar file (RFC 5545), made with libical: one event
// per ring at the clocks' local time, with the time-zone database's name of
// the profile's zone item as its TZID and that zone's definition. Clocks
// without daylight saving keep their standard offset all year: their events
// carry a fixed zone ("Etc/GMT-1"). Each event's UID is made of its date,
// time, kind and zone, so that importing the file again updates the events
// a calendar has rather than adding them twice.
class RingsCalendar
{
public:
    RingsCalendar() = delete;

    // `stamp`: when the file is made (each event's DTSTAMP).
    static QByteArray write(const QList<Ring> &rings, const QDateTime &stamp);

    // The TZID of a ring's events.
    static QString zoneId(const Ring &ring);
};
