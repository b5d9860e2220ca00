#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

// One ring of the fleet: the clocks that sound their siren at the same time
// of their own zone with the same pattern, and which rows of the device list
// they are.
struct Ring
{
    enum class Kind
    {
        BreakStart,
        BreakEnd,
        ShiftChange,
    };

    QDate date;
    QTime time; // in the clocks' own zone
    Kind kind = Kind::BreakStart;
    int sirenTenths = 0; // the pattern's five durations added up
    QString zone; // the profile's time-zone item, "(GMT+1:00) Europe/Bratislava"
    QString offset; // the zone offset the clocks hold, "+0100"
    bool daylightSaving = true; // whether the clocks move to summer time
    QList<int> profiles; // their numbers, rising
    QList<int> rows; // the rows of the list, rising
    QStringList descriptions; // the rows' descriptions, each once, in row order
    int clocks = 0; // the addresses of those rows
    QMap<QString, int> clocksByDescription; // the same, by the rows' description (a hall)

    // "break-start", "break-end", "shift-change": for scripts and files.
    static QString word(Kind kind);
    // The kind as people read it, in the installed text table's words.
    static QString text(Kind kind);
    // The siren pattern a ring of this kind sounds: 0, 1 or 2.
    static int pattern(Kind kind);
};
