#pragma once

#include "transfer/RowStates.h"

#include <QSortFilterProxyModel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DeviceList;

// What the grid shows of the device list: the rows that the search and the
// state filter let through, in the order of the column the operator sorted
// by. It changes only the view; the list, its file and the order of a send
// keep the list's own order.
class DeviceFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The rows by the states of their clocks (a row counts when any of its
    // addresses is in the state).
    enum class States
    {
        All,
        NotUpToDate, // anything but up to date: what a send of the out-of-date ones takes
        Failed, // failed, or not reached by a stopped run
        NeverSent,
    };

    explicit DeviceFilter(QObject *parent = nullptr);

    // The list shown; the filter reads its cells and row ids.
    void setList(const DeviceList *list);
    // A row's counts by state, from the window's reading ahead; none while
    // it has not been read.
    using RowStateOf = std::function<std::optional<RowStates::Row>(quint64 rowId)>;
    void setRowStates(RowStateOf states);
    // The states were read again: a state filter shows the rows anew.
    void rowStatesChanged();

    // Text found in the address, description, profile or status (letter
    // case aside); an IPv4 address is also found inside a range row that
    // holds it. Empty: every row.
    void setSearch(const QString &text);
    [[nodiscard]] const QString &search() const { return m_search; }
    void setStates(States states);
    [[nodiscard]] States states() const { return m_states; }
    // Whether the search or the state filter leaves rows out.
    [[nodiscard]] bool isFiltering() const { return !m_search.isEmpty() || m_states != States::All; }
    // Whether the list shown has a clock's row (an empty one shows a blank
    // placeholder row).
    [[nodiscard]] bool hasRecords() const;

    // Whether a row's counts pass a state filter.
    static bool passes(const RowStates::Row &row, States states);
    // Whether a range or address cell holds the IPv4 address `address`
    // (already known to be one): "10.0.0.5" is in "10.0.0.1-9".
    static bool rangeHolds(const QString &cell, const QString &address);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool matchesSearch(int listRow) const;

    // What a cell sorts by, worked out once per cell text: sorting 100,000
    // rows compares each row some 17 times.
    struct SortKey
    {
        QString text; // the cell the key is of
        QString folded; // its letter case folded
        quint32 number = 0; // an address cell's first address
        bool isNumber = false;
        bool known = false;
    };
    const SortKey &sortKey(const QModelIndex &index) const;
    mutable std::vector<SortKey> m_keys;
    mutable int m_keysColumn = -1;
    bool keyLess(const QModelIndex &left, const QModelIndex &right) const;
    void prepareKeys(int column, int rows) const;

    const DeviceList *m_list = nullptr;
    RowStateOf m_rowStates;
    QString m_search;
    // The search as an IPv4 address, when it is one.
    bool m_searchIsAddress = false;
    States m_states = States::All;
};
