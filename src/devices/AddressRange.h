#pragma once

#include "platform/Result.h"

#include <QString>

class QHostAddress;

// The one reading of an address cell of the device list: a send, the
// connection test, the check, the CSV import and the record dialog all ask
// this class, so that none of them takes a cell another refuses.
//
// Blanks around the cell and around its parts are dropped (spreadsheets
// leave them). What remains is one of:
// - an IPv4 address written as four decimal numbers 0 to 255 with dots, each
//   without leading zeros: "010" is 10 to some programs and 8 (octal) to the
//   system's resolver, so a padded number is refused as ambiguous;
// - a range "a.b.c.d-e": the address, then every address whose last number
//   counts on from d up to e (decimal, at most kMaxRangeEnd).
//   "192.168.1.10-12" gives .10, .11 and .12; an end below the start
//   ("10.0.0.9-7") gives the first address only;
// - an IPv6 address (no range);
// - a host name: labels of letters, digits and "-" with dots between, the
//   "-" then being part of the name ("hala-2.firma.sk"). A cell whose first
//   part is a number is an address, never a name, so "192.168.1.x-12" is
//   refused rather than looked up.
//
// Walk it as a cursor: do { use address() } while (advance()).
class AddressRange
{
public:
    // The largest number of a dotted IPv4 address: a range counts up to it
    // at most.
    static constexpr qint64 kMaxRangeEnd = 255;
    static constexpr qint64 kMaxPasses = kMaxRangeEnd + 1;

    // Fails, so that no clock is contacted, for a cell that is none of the
    // above, that is empty, that holds a control character (a NUL would cut
    // the address short on its way to the connection), or whose address
    // means this computer (0.0.0.0, which a new record starts with, the
    // rest of 0.0.0.0/8 and the IPv6 "::", in any spelling the system's
    // resolver takes).
    static Result<AddressRange> parse(const QString &cell);

    // Whether a connection to the address would reach this computer instead
    // of a clock: 0.0.0.0/8, "::" and 0.0.0.0/8 mapped into IPv6. A host
    // name is judged by what it resolves to, with this same rule.
    static bool meansThisComputer(const QHostAddress &address);

    // Each address a send takes of a row's cell, in range order: a cell
    // that is no address is one of its own, as a send makes one attempt of
    // it.
    template<typename Use> static void forEachAddress(const QString &cell, Use &&use)
    {
        auto range = parse(cell);
        if (!range) {
            use(cell);
            return;
        }
        do {
            use(range->address());
        } while (range->advance());
    }

    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] qint64 passCount() const;
    // Moves on to the next address; false when the cell has no more.
    bool advance();

private:
    AddressRange() = default;
    static Result<AddressRange> parseDotted(const QString &text);

    QString m_address;
    QString m_prefix; // a range's address up to and with its last "."
    qint64 m_start = 0;
    qint64 m_current = 0;
    qint64 m_end = 0;
};
