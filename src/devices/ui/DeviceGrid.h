#pragma once

#include "devices/DeviceList.h"
#include "devices/ui/DeviceFilter.h"
#include "transfer/ClockStates.h"

#include <QTableView>

#include <functional>
#include <optional>

class RowStates;
class TextTable;

// The grid `Zaznam` that shows the device list through its view
// (DeviceFilter): the rows the search and the state filter let through, in
// the order of the column last sorted by. Unsorted and unfiltered, view row i
// is list row i + 1; the header row is the horizontal header. Rows are
// selected whole and never edited in place; every row number it takes or
// gives is a list row.
//
// Moving the current row, with the keys, the mouse or after an operation,
// changes no mark. A click (not a Shift- or Ctrl-click) on a cell reports
// that cell, also on the row that is current already; Space asks for the
// marks of the selected rows to change. Shift-click and dragging extend the
// selection, Ctrl-click adds or takes away a row, and neither reports.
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
    // Makes a list row current and the only one selected; a row the filter
    // hides leaves the grid as it is.
    void setCurrentRowQuietly(int listRow);
    // The selected rows as list rows, top to bottom of the list; the current
    // row when none is selected.
    [[nodiscard]] QList<int> selectedListRows() const;
    // The list row shown at a view row, and the view row of a list row (-1:
    // hidden).
    [[nodiscard]] int listRowAt(int viewRow) const;
    [[nodiscard]] int viewRowOf(int listRow) const;

    // The search, the state filter and the sorting.
    DeviceFilter *view() const { return m_view; }

    // What the grid says across itself while it shows no clock: `emptyList`
    // for a list without any, `nothingFound` when the search or the state
    // filter leaves every row out.
    void setEmptyTexts(const QString &emptyList, const QString &nothingFound);
    // The text shown now across the grid; empty while it shows clocks.
    [[nodiscard]] QString emptyText() const;

signals:
    // column 0 .. 4, listRow 1 .. n-1
    void cellSelected(int column, int listRow);
    // Space: the marks of these rows are to become the opposite of the
    // current row's.
    void marksToggled(const QList<int> &listRows, int currentListRow);
    // Enter, and Delete: the current row is to be edited, the selected rows
    // removed.
    void editRequested();
    void removeRequested();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void clickAt(const QPoint &pos, Qt::KeyboardModifiers modifiers);
    void selectRows(int fromViewRow, int toViewRow);
    void setCurrentViewRow(int viewRow);
    // The columns follow the width: the designed widths, widened in their
    // proportions when the grid is wider than they are.
    void fitColumns();

    DeviceFilter *m_view;
    StatusMarks m_statusMarks;
    QString m_emptyList;
    QString m_nothingFound;
    int m_dragAnchor = -1;
};
