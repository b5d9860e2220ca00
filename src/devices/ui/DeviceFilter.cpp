#include "devices/ui/DeviceFilter.h"

#include "devices/DeviceList.h"

#include <QHostAddress>

namespace {

// An IPv4 address as one number, for sorting addresses by their value
// (10.0.0.9 before 10.0.0.10); a range by its first address. Anything
// else sorts after the addresses.
std::optional<quint32> addressValue(const QString &cell)
{
    QStringView text = QStringView(cell).trimmed();
    const qsizetype dash = text.indexOf(u'-');
    if (dash >= 0)
        text = text.left(dash).trimmed();
    bool ok = false;
    const quint32 value = QHostAddress(text.toString()).toIPv4Address(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool isIpv4(const QString &text)
{
    bool ok = false;
    QHostAddress(text).toIPv4Address(&ok);
    return ok && text.count(u'.') == 3;
}

} // namespace

DeviceFilter::DeviceFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Rows follow their edits only when sorted or filtered; unsorted, the
    // list's own order shows.
    setDynamicSortFilter(true);
    setSortRole(Qt::DisplayRole);
}

void DeviceFilter::setList(const DeviceList *list)
{
    m_list = list;
}

void DeviceFilter::setRowStates(RowStateOf states)
{
    m_rowStates = std::move(states);
}

void DeviceFilter::rowStatesChanged()
{
    if (m_states != States::All)
        invalidateRowsFilter();
}

void DeviceFilter::setSearch(const QString &text)
{
    const QString search = text.trimmed();
    if (search == m_search)
        return;
    m_search = search;
    m_searchIsAddress = isIpv4(search);
    invalidateRowsFilter();
}

void DeviceFilter::setStates(States states)
{
    if (states == m_states)
        return;
    m_states = states;
    invalidateRowsFilter();
}

bool DeviceFilter::passes(const RowStates::Row &row, States states)
{
    switch (states) {
    case States::All:
        return true;
    case States::NotUpToDate:
        return row.total() > row.count(ClockState::UpToDate);
    case States::Failed:
        return row.count(ClockState::Failed) + row.count(ClockState::NotTried) > 0;
    case States::NeverSent:
        return row.count(ClockState::NeverSent) > 0;
    }
    return true;
}

bool DeviceFilter::rangeHolds(const QString &cell, const QString &address)
{
    const QStringView text = QStringView(cell).trimmed();
    const qsizetype dash = text.indexOf(u'-');
    const qsizetype lastDot = address.lastIndexOf(u'.');
    // "a.b.c.d-e" holds "a.b.c.x" for d <= x <= e.
    if (dash < 0 || lastDot < 0 || !text.startsWith(QStringView(address).left(lastDot + 1)))
        return false;
    const QStringView first = text.left(dash).trimmed();
    if (first.count(u'.') != 3 || first.lastIndexOf(u'.') != lastDot)
        return false;
    bool ok = false;
    const int start = first.mid(lastDot + 1).toInt(&ok);
    if (!ok)
        return false;
    const int end = text.mid(dash + 1).trimmed().toInt(&ok);
    if (!ok)
        return false;
    const int wanted = QStringView(address).mid(lastDot + 1).toInt(&ok);
    return ok && wanted >= start && wanted <= std::max(start, end);
}

bool DeviceFilter::matchesSearch(int listRow) const
{
    if (m_search.isEmpty())
        return true;
    for (int column : {DeviceList::AddressColumn, DeviceList::DescriptionColumn, DeviceList::ProfileColumn,
                       DeviceList::StatusColumn}) {
        if (m_list->cell(column, listRow).contains(m_search, Qt::CaseInsensitive))
            return true;
    }
    return m_searchIsAddress && rangeHolds(m_list->cell(DeviceList::AddressColumn, listRow), m_search);
}

bool DeviceFilter::filterAcceptsRow(int sourceRow, const QModelIndex & /*sourceParent*/) const
{
    if (!m_list || !isFiltering())
        return true;
    // The placeholder row of an empty list holds no clock to find.
    if (!m_list->hasRecords())
        return false;
    const int listRow = sourceRow + 1;
    if (!matchesSearch(listRow))
        return false;
    if (m_states == States::All)
        return true;
    // A row whose states are not read yet waits for them.
    const auto row = m_rowStates ? m_rowStates(m_list->rowId(listRow)) : std::nullopt;
    return row && passes(*row, m_states);
}

bool DeviceFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QString a = left.data().toString();
    const QString b = right.data().toString();
    if (left.column() == DeviceList::MarkColumn) {
        // Marked rows first.
        const bool markedA = a.compare(QLatin1String(kMarked), Qt::CaseInsensitive) == 0;
        const bool markedB = b.compare(QLatin1String(kMarked), Qt::CaseInsensitive) == 0;
        if (markedA != markedB)
            return markedA;
        return left.row() < right.row();
    }
    if (left.column() == DeviceList::AddressColumn) {
        const auto valueA = addressValue(a);
        const auto valueB = addressValue(b);
        if (valueA && valueB && *valueA != *valueB)
            return *valueA < *valueB;
        if (valueA.has_value() != valueB.has_value())
            return valueA.has_value();
    }
    const int order = a.compare(b, Qt::CaseInsensitive);
    if (order != 0)
        return order < 0;
    // Equal cells keep the list's order.
    return left.row() < right.row();
}
