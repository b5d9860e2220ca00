#pragma once

#include "devices/AddressRange.h"
#include "texts/Finding.h"

#include <QList>

class DeviceList;
class TextTable;

// What would go wrong in a send to the device list's clocks, found before
// the send: a marked clock whose profile name is none of the ten, an address
// cell that a send would refuse (AddressRange, the one reading of a cell,
// says why), and an address
// that more than one row (or one range twice) gives. Rows are the list's
// record rows, numbered from 1 as the file and the window number them; a
// finding's line is the cell's line in List.txt.
class DeviceListCheck
{
public:
    DeviceListCheck() = delete;

    // Addresses are checked on every record row, marked or not: a clock
    // unmarked today may be marked for the next send.
    // A clock's profile is found by its name in `texts`, as a send finds it.
    static QList<Finding> check(const DeviceList &list, const TextTable &texts);
};
