/*
 * Walks the record rows once, top to bottom, and gathers findings on profile names and address
 * cells. Each readable address cell is expanded into its single addresses, which are looked up in
 * a map from address to the first row that gave it. Findings therefore come in row order, and a
 * repeat is reported at the later row.
 */
#include "devices/DeviceListCheck.h"

#include "devices/AddressRange.h"
#include "devices/DeviceList.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QHash>

namespace {

// The addresses of one cell as a send walks them, or why it walks none.
Result<QStringList> addressesOf(const QString &cell)
{
    auto range = AddressRange::parse(cell);
    if (!range)
        return range.error();
    QStringList addresses;
    do {
        // Host names are the same whatever their case.
        addresses << range->address().toLower();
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
            findings << Finding {AddressNotValid, {number, cell, addresses.error().message}, {row}, line};
            continue;
        }
        for (const QString &address : *addresses) {
            const auto earlier = firstRowOf.constFind(address);
            if (earlier == firstRowOf.constEnd()) {
                firstRowOf.insert(address, row);
                continue;
            }
            // The map keeps the first row, so an address in rows 2, 5 and 9 gives two findings,
            // {2, 5} and {2, 9}. A repeat within one cell names the same row twice.
            findings << Finding {
                AddressTwice, {number, address, QString::number(*earlier)}, {*earlier, row}, line};
        }
    }
    return findings;
}
