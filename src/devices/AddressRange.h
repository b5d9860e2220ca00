#pragma once

#include "platform/Result.h"

#include <QString>

// The addresses that one address cell of the device list stands for.
//
// A cell without "-" is one address. "base-end" is a range: the first
// address is the base; every later one replaces what follows the base's last
// "." with the next number, counting on from the number after that "." up
// to the end. "192.168.1.10-12" gives .10, .11 and .12; an end below the
// start ("10.0.0.9-7") still gives the base once. The "." is looked for among
// the last four characters only, so a base without one there gives end + 1
// passes to the same address.
//
// Walk it as a cursor: do { use address() } while (advance()).
class AddressRange
{
public:
    // The largest number of a dotted IPv4 address: a range counts up to it
    // at most.
    static constexpr qint64 kMaxRangeEnd = 255;
    static constexpr qint64 kMaxPasses = kMaxRangeEnd + 1;

    // Fails, so that no clock is contacted, for a cell that holds a control
    // character (a NUL would cut the address short on its way to the
    // connection), whose address means this computer (0.0.0.0, which a new
    // record starts with, the rest of 0.0.0.0/8 and the IPv6 "::", in any
    // spelling a connection takes), whose range end is above kMaxRangeEnd,
    // or whose range end or number after the base's last "." is not a whole
    // number (the conversion's error).
    static Result<AddressRange> parse(const QString &cell);

    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] bool isRange() const { return m_isRange; }
    [[nodiscard]] qint64 passCount() const;
    // A range's numbers after the base's last "." (0 without one) and after the "-".
    [[nodiscard]] qint64 rangeStart() const { return m_start; }
    [[nodiscard]] qint64 rangeEnd() const { return m_end; }
    // Moves on to the next address; false when the cell has no more.
    bool advance();

private:
    AddressRange() = default;
    // Position of the "." among the last four characters, or -1.
    static qsizetype numberDot(const QString &address);
    static Result<void> checkAddress(const QString &address);
    // Every address the cell gives, checked before the first is used, so
    // that a cell fails as a whole and nobody is contacted.
    Result<void> checkWalk() const;

    QString m_address;
    bool m_isRange = false;
    qint64 m_start = 0;
    qint64 m_current = 0;
    qint64 m_end = 0;
};
