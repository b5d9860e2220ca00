#pragma once

#include <QString>
#include <QStringList>

// The fixed list of time zones the profile editor offers. Profile files store
// both an item's text and its position, so the texts and their order are part
// of the stored format and must never change.
class TimeZones
{
public:
    TimeZones() = delete;

    static constexpr int kCount = 620;
    static constexpr int kDefaultIndex = 301; // "(GMT0:00) GMT"

    // Every item: "(GMT<offset>) <zone name>", by offset, then by name in
    // character-code order.
    static const QStringList &items();

    // The item at `index`, or an empty text outside 0 .. kCount - 1.
    static QString item(int index);

    // The zone name of an item's text, the time-zone database's name:
    // "Europe/Bratislava" of "(GMT+1:00) Europe/Bratislava"; empty for a
    // text that is no item's form.
    static QString zoneName(const QString &item);
};
