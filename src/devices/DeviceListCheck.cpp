/*
 * Goes through the record rows once, top to bottom, and gathers findings without changing the
 * list. For each row it looks up the profile if the row is marked, expands the address cell into
 * single addresses, and compares these with a map from each address to the first row that gave it.
 */
#include "devices/DeviceListCheck.h"

#include "devices/AddressRange.h"
#include "devices/DeviceList.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QHash>

#include <optional>

namespace {

constexpr int kAddressNumbers = 4;
constexpr int kMaxDigits = 3;

// Four decimal numbers 0 … 255 between dots, as a clock's address is given.
bool isDottedAddress(const QString &address)
{
    // split() keeps empty parts, so "10..0.1" gives four parts and is refused for the empty one.
    const QStringList parts = address.split(u'.');
    if (parts.size() != kAddressNumbers)
        return false;
    for (const QString &part : parts) {
        // At most three digits also keeps toInt() far from overflow. Leading zeros, as in "010",
        // pass.
        if (part.isEmpty() || part.size() > kMaxDigits)
            return false;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        if (part.toInt() > DeviceListCheck::kMaxAddressNumber)
            return false;
    }
    return true;
}

// The addresses of one cell, or nothing when the cell is not a valid
// address or range.
std::optional<QStringList> addressesOf(const QString &cell)
{
    auto range = AddressRange::parse(cell);
    if (!range)
        return std::nullopt;
    // The parser has bounded the end already; a range may still run backwards.
    if (range->isRange() && range->rangeEnd() < range->rangeStart())
        return std::nullopt;
    QStringList addresses;
    // The body runs before the first advance(), so a single address is checked too. One bad
    // address rejects the whole cell.
    do {
        if (!isDottedAddress(range->address()))
            return std::nullopt;
        addresses << range->address();
    } while (range->advance());
    return addresses;
}

// List.txt holds five lines a row, row 0 (the header) first.
int lineOf(int row, int column)
{
    return row * DeviceList::kColumns + column + 1;
}

} // namespace

QList<Finding> DeviceListCheck::check(const DeviceList &list, const TextTable &texts)
{
    QList<Finding> findings;
    // The placeholder row's blank address would otherwise be reported as not valid.
    if (!list.hasRecords())
        return findings;
    QHash<QString, int> firstRowOf;
    for (int row = 1; row < list.rows(); ++row) {
        const QString number = QString::number(row);
        const QString name = list.cell(DeviceList::ProfileColumn, row);
        if (list.isMarked(row) && texts.profileNumber(name) == 0) {
            findings << Finding {
                UnknownMarkedProfile, {number, name}, {row}, lineOf(row, DeviceList::ProfileColumn)};
        }

        const QString cell = list.cell(DeviceList::AddressColumn, row);
        const int line = lineOf(row, DeviceList::AddressColumn);
        const auto addresses = addressesOf(cell);
        if (!addresses) {
            findings << Finding {AddressNotValid, {number, cell}, {row}, line};
            // None of this cell's addresses enter the map, so later rows are not compared with it.
            continue;
        }
        for (const QString &address : *addresses) {
            const auto earlier = firstRowOf.constFind(address);
            if (earlier == firstRowOf.constEnd()) {
                // The first row stays in the map: if rows 1, 4 and 6 share an address, 4 and 6 are
                // both reported against 1.
                firstRowOf.insert(address, row);
                continue;
            }
            findings << Finding {
                AddressTwice, {number, address, QString::number(*earlier)}, {*earlier, row}, line};
        }
    }
    return findings;
}
