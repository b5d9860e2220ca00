#pragma once

#include "devices/DeviceList.h"
#include "transfer/ClockStates.h"

#include <QTableView>

#include <functional>
#include <optional>

class RowStates;
class TextTable;

// The grid `Zaznam` that shows the device list. Its model holds the record
// rows (model row i is list row i + 1); the header row is the horizontal
// header. Rows are selected whole and never edited in place.
//
// It reports a new current cell the way the list's mark toggle expects:
// a click (not a Shift-click) on a cell reports that cell, also on the row
// that is current already; every other change of the current row (keys,
// moveCurrentRow) reports column 0 of the new row. Shift-click and dragging
// only extend the range selection and report nothing.
class DeviceGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DeviceGrid(QWidget *parent = nullptr);

    // The list's columns, each with its designed width.
    static constexpr int kColumnCount = DeviceList::kColumns;
    static constexpr int kColumnWidths[kColumnCount] = {28, 137, 233, 63, 372};
    static constexpr int kRowHeight = 20;

    void setModel(QAbstractItemModel *model) override;

    // The state mark of a list row's status cell and its tooltip; the
    // window works them out ahead, so that painting reads no file.
    struct StatusMark
    {
        ClockState state = ClockState::NeverSent;
        QString toolTip;
    };
    using StatusMarks = std::function<std::optional<StatusMark>(int listRow)>;
    void setStatusMarks(StatusMarks marks);
    // The marks of the rows' clock states: each row's worst state, and a
    // tooltip that counts its addresses by state. All three must outlive
    // the grid's painting.
    void showRowStates(const DeviceList &list, const RowStates &states, const TextTable &texts);
    [[nodiscard]] std::optional<StatusMark> statusMark(int listRow) const;

    // The current row as a list row (1 .. n-1); 1 when the grid has none.
    int currentListRow() const;
    // The grid's own move of the current row after an operation (onto an
    // added row, or off a removed last row): reports column 0 of the row.
    void moveCurrentRow(int listRow);
    // Moves the current row without reporting it.
    void setCurrentRowQuietly(int listRow);
    // Runs a change of the list (a removal) whose moves of the current row
    // are not to be reported; the caller places the current row afterwards.
    void withoutReports(const std::function<void()> &change);

signals:
    // column 0 .. 4, listRow 1 .. n-1
    void cellSelected(int column, int listRow);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void clickAt(const QPoint &pos, Qt::KeyboardModifiers modifiers);
    void selectRows(int fromModelRow, int toModelRow);
    void setCurrentModelRow(int modelRow, bool report);

    StatusMarks m_statusMarks;
    bool m_quiet = false;
    int m_dragAnchor = -1;
};
