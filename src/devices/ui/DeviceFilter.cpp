/*
 * Decides which record rows of the list are shown and in what order, leaving the list itself
 * unchanged. A row is shown when it matches the search text and then the chosen state, which is
 * asked for by the row's id. Sorting compares keys kept for one column at a time, indexed by
 * source row. Source row i is list row i + 1 throughout, since the header row is no row of the
 * model.
 */
#include "devices/ui/DeviceFilter.h"

#include "devices/DeviceList.h"

#include <QHostAddress>

#include <algorithm>

namespace {

// An IPv4 address as one number, for sorting addresses by their value
// (10.0.0.9 before 10.0.0.10); a range by its first address. Anything
// else sorts after the addresses.
std::optional<quint32> addressValue(QStringView cell)
{
    cell = cell.trimmed();
    quint32 value = 0;
    int parts = 0;
    // -1 means no digit seen yet, which tells an empty part from a 0: "10..0.1" is no address.
    int part = -1;
    for (const QChar c : cell) {
        if (c.isDigit()) {
            part = (part < 0 ? 0 : part * 10) + c.digitValue();
            // Checked after every digit, so a part fits its 8 bits and a long run of digits cannot
            // overflow.
            if (part > 255)
                return std::nullopt;
        } else if (c == u'.' || c == u'-' || c.isSpace()) {
            if (part < 0)
                return std::nullopt;
            value = value << 8 | quint32(part);
            part = -1;
            // Reading stops after the fourth number, whatever follows, or at a dash or blank
            // before it; the latter leaves fewer than four parts and so no value.
            if (++parts == 4 || c != u'.')
                break;
        } else {
            return std::nullopt;
        }
    }
    // The last number of a plain address has no separator after it and is added here.
    if (part >= 0 && parts < 4) {
        value = value << 8 | quint32(part);
        ++parts;
    }
    return parts == 4 ? std::optional(value) : std::nullopt;
}

bool isIpv4(const QString &text)
{
    bool ok = false;
    QHostAddress(text).toIPv4Address(&ok);
    // QHostAddress also reads shortened forms such as "10.1"; rangeHolds() needs the full form
    // with its three dots.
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

// Makes room for a key per source row. The keys of another column are dropped, because a key's
// number depends on the column as well as on the text.
void DeviceFilter::prepareKeys(int column, int rows) const
{
    if (column != m_keysColumn) {
        m_keys.clear();
        m_keysColumn = column;
    }
    if (m_keys.size() < std::size_t(rows))
        m_keys.resize(std::size_t(rows));
}

void DeviceFilter::setRowStates(RowStateOf states)
{
    m_rowStates = std::move(states);
}

void DeviceFilter::rowStatesChanged()
{
    // With all states shown, filterAcceptsRow() never asks for a row's states, so their change
    // cannot alter what is shown.
    if (m_states != States::All)
        invalidateRowsFilter();
}

void DeviceFilter::setSearch(const QString &text)
{
    const QString search = text.trimmed();
    if (search == m_search)
        return;
    m_search = search;
    // Set before the filter is run again, as matchesSearch() reads both members.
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
        // A range row passes as soon as one of its clocks is behind: three clocks with two up to
        // date give 3 > 2.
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

bool DeviceFilter::hasRecords() const
{
    return m_list != nullptr && m_list->hasRecords();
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
    // With no states known, the row stays hidden until rowStatesChanged() has the filter run
    // again.
    return row && passes(*row, m_states);
}

// Gives the key of a source row, worked out only when the cell's text differs from the one it was
// made for. Edited or moved rows thus need no notice to the cache. prepareKeys() must have made
// room for the row and set the column first.
const DeviceFilter::SortKey &DeviceFilter::sortKey(const QModelIndex &index) const
{
    SortKey &key = m_keys.at(std::size_t(index.row()));
    const QString text = m_list ? m_list->cell(index.column(), index.row() + 1) : index.data().toString();
    if (!key.known || key.text != text) {
        key.text = text;
        key.folded = text.toCaseFolded();
        const auto value = index.column() == DeviceList::AddressColumn ? addressValue(text) : std::nullopt;
        key.isNumber = value.has_value();
        key.number = value.value_or(0);
        key.known = true;
    }
    return key;
}

bool DeviceFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Room for both keys first: the references in keyLess stay valid.
    prepareKeys(left.column(), std::max({left.row(), right.row(), sourceModel()->rowCount() - 1}) + 1);
    return keyLess(left, right);
}

bool DeviceFilter::keyLess(const QModelIndex &left, const QModelIndex &right) const
{
    const SortKey &a = sortKey(left);
    const SortKey &b = sortKey(right);
    if (left.column() == DeviceList::MarkColumn) {
        // Marked rows first.
        const bool markedA = a.text.compare(QLatin1String(kMarked), Qt::CaseInsensitive) == 0;
        const bool markedB = b.text.compare(QLatin1String(kMarked), Qt::CaseInsensitive) == 0;
        if (markedA != markedB)
            return markedA;
        return left.row() < right.row();
    }
    if (a.isNumber && b.isNumber && a.number != b.number)
        return a.number < b.number;
    // Addresses go before all other text; comparing a mixed pair by text instead could contradict
    // the order by number.
    if (a.isNumber != b.isNumber)
        return a.isNumber;
    const int order = a.folded.compare(b.folded);
    if (order != 0)
        return order < 0;
    // Equal cells keep the list's order.
    return left.row() < right.row();
}
