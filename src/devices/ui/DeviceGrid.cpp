/*
 * Shows the device list in a table through a filtering and sorting proxy, with its own rules for
 * selecting, moving and clicking in whole rows. Two row numbers run through the code: view rows,
 * counted from 0 like Qt's indexes, and list rows, counted from 1, which the signals carry;
 * listRowAt and viewRowOf convert between them. Mouse presses and drags go through clickAt and
 * selectRows instead of the base class. Status marks come from a replaceable function, asked when
 * a status cell is painted or its tooltip is wanted. There are no columns to size or rows to
 * select until setModel has run.
 */
#include "devices/ui/DeviceGrid.h"

#include "devices/ui/MarkCellDelegate.h"
#include "transfer/RowStates.h"
#include "widgets/PlainText.h"
#include "widgets/StateMark.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>

DeviceGrid::DeviceGrid(QWidget *parent) : QTableView(parent), m_view(new DeviceFilter(this))
{
    setObjectName(QStringLiteral("Zaznam"));
    auto *delegate = new MarkCellDelegate(this);
    // The delegate knows the row of the index it paints, which is a view row here because the
    // table's model is the filter; it must become a list row before the marks are asked.
    delegate->setStatusState([this](int viewRow) -> std::optional<ClockState> {
        const auto mark = statusMark(listRowAt(viewRow));
        return mark ? std::optional(mark->state) : std::nullopt;
    });
    setItemDelegate(delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Dragging past an edge scrolls in mouseMoveEvent, and setCurrentViewRow scrolls to its row
    // itself.
    setAutoScroll(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    // A style's own minimum section size could be larger than a 20 pixel row, so it is lowered
    // before the row height is set.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *columns = horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setSectionsMovable(false);
    // A click on a heading sorts the view by its column; the third shows
    // the list's own order again.
    columns->setSectionsClickable(true);
    columns->setSortIndicatorClearable(true);
    // Section -1 means no sort column. setSortingEnabled(true) in setModel sorts at once by
    // whatever the indicator shows, so without this the grid would not start in the list's own
    // order.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setFixedHeight(kRowHeight + 1);
}

void DeviceGrid::setModel(QAbstractItemModel *model)
{
    // The grid shows the model through its view.
    m_view->setList(qobject_cast<const DeviceList *>(model));
    // The filter has its list before it gets the source model, so rows filtered from here on are
    // looked up in the new list.
    m_view->setSourceModel(model);
    // From here model() is either the filter or null, and its row numbers are view rows. Without a
    // source the table gets no model at all, which is what the other methods test for.
    QTableView::setModel(model ? m_view : nullptr);
    if (!model)
        return;
    setSortingEnabled(true);
    // Resize modes and widths belong to single sections, and the header has none until a model is
    // attached, so this cannot move to the constructor.
    QHeaderView *columns = horizontalHeader();
    for (int column = 0; column < kColumnCount; ++column) {
        columns->setSectionResizeMode(column, QHeaderView::Fixed);
        columns->resizeSection(column, kColumnWidths[column]);
    }
    fitColumns();
    if (m_view->rowCount() > 0)
        setCurrentViewRow(0);
}

void DeviceGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

// Shares out the viewport's width. The designed widths after the mark column add up to 805; in a
// viewport 1000 wide the room is 972, columns 1 to 3 get 165, 281 and 76, and the last gets the
// remaining 450.
void DeviceGrid::fitColumns()
{
    int designed = 0;
    for (int column = 1; column < kColumnCount; ++column)
        designed += kColumnWidths[column];
    // The mark column keeps its box's width; the others share what is left.
    const int room = viewport()->width() - kColumnWidths[0];
    QHeaderView *columns = horizontalHeader();
    // Too narrow to widen anything: the designed widths stand and the grid scrolls sideways.
    if (room <= designed) {
        for (int column = 0; column < kColumnCount; ++column)
            columns->resizeSection(column, kColumnWidths[column]);
        return;
    }
    int given = 0;
    for (int column = 1; column < kColumnCount - 1; ++column) {
        // Multiplied before dividing, because room / designed alone would lose its fraction in
        // whole numbers.
        const int width = kColumnWidths[column] * room / designed;
        columns->resizeSection(column, width);
        given += width;
    }
    // The last column takes the remainder, so the pixels lost to rounding leave no gap at the
    // right edge.
    columns->resizeSection(kColumnCount - 1, room - given);
}

int DeviceGrid::listRowAt(int viewRow) const
{
    if (!m_view->sourceModel() || viewRow < 0 || viewRow >= m_view->rowCount())
        return -1;
    // The source model counts its rows from 0 and the list from 1, hence the + 1: a view row that
    // shows source row 4 is list row 5.
    return m_view->mapToSource(m_view->index(viewRow, 0)).row() + 1;
}

int DeviceGrid::viewRowOf(int listRow) const
{
    const QAbstractItemModel *source = m_view->sourceModel();
    if (!source)
        return -1;
    // A row the filter hides has no counterpart in the view, so the mapping gives an invalid
    // index, whose row() is the -1 promised to callers.
    return m_view->mapFromSource(source->index(listRow - 1, 0)).row();
}

QList<int> DeviceGrid::selectedListRows() const
{
    // By the selection's ranges: a selection of every row is one range,
    // not 100,000 indexes.
    QList<int> rows;
    if (selectionModel()) {
        // Guards against a row that more than one range covers, so that it is listed once.
        QSet<int> seen;
        for (const QItemSelectionRange &range : selectionModel()->selection()) {
            for (int viewRow = range.top(); viewRow <= range.bottom(); ++viewRow) {
                const int listRow = listRowAt(viewRow);
                if (listRow > 0 && !seen.contains(listRow)) {
                    seen.insert(listRow);
                    rows << listRow;
                }
            }
        }
    }
    // The ranges come in selection and view order; sorting puts the rows in list order, so 7
    // picked before 3 still gives 3, 7.
    std::sort(rows.begin(), rows.end());
    // Ctrl-click can take away the last selected row and leave it current, so an empty selection
    // does not mean there is no row to work on.
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentListRow();
    return rows;
}

void DeviceGrid::showRowStates(const DeviceList &list, const RowStates &states, const TextTable &texts)
{
    setStatusMarks([&list, &states, &texts](int listRow) -> std::optional<StatusMark> {
        // An empty list can still show its blank placeholder row, which must not get a mark.
        if (!list.hasRecords())
            return std::nullopt;
        const auto row = states.of(list.rowId(listRow));
        // A row that has not been read, or that counts no address, has no worst state to show.
        if (!row || row->total() == 0)
            return std::nullopt;
        return StatusMark {row->worst(), StateMark::toolTip(*row, texts)};
    });
}

void DeviceGrid::setStatusMarks(StatusMarks marks)
{
    m_statusMarks = std::move(marks);
    // Marks are not stored in the model, so a repaint is enough to have the new function asked.
    viewport()->update();
}

std::optional<DeviceGrid::StatusMark> DeviceGrid::statusMark(int listRow) const
{
    if (!m_statusMarks)
        return std::nullopt;
    return m_statusMarks(listRow);
}

bool DeviceGrid::viewportEvent(QEvent *event)
{
    // A status cell's tooltip tells its row's state; a range row's counts
    // its addresses by state.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const auto mark = index.isValid() && index.column() == MarkCellDelegate::kStatusColumn
            ? statusMark(listRowAt(index.row()))
            : std::nullopt;
        // The cell's rectangle ties the tip to the cell: it goes as soon as the mouse leaves it. A
        // cell without a mark hides a tip still open from another one.
        if (mark && !mark->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), PlainText::toolTip(mark->toolTip), viewport(),
                               visualRect(index));
        else
            QToolTip::hideText();
        // Handled even when nothing is shown, so that the base class does not bring up a tooltip
        // of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DeviceGrid::setEmptyTexts(const QString &emptyList, const QString &nothingFound)
{
    m_emptyList = emptyList;
    m_nothingFound = nothingFound;
    viewport()->update();
}

QString DeviceGrid::emptyText() const
{
    if (!model())
        return {};
    // Asked before the row count, which cannot tell an empty list by itself because of the blank
    // row.
    if (!m_view->hasRecords())
        return m_emptyList;
    return model()->rowCount() == 0 ? m_nothingFound : QString();
}

void DeviceGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QString text = emptyText();
    if (text.isEmpty())
        return;
    // Below the blank row an empty list keeps, in the grid's grey.
    const int top = model()->rowCount() > 0 ? rowViewportPosition(0) + rowHeight(0) : 0;
    // With the blank row at the top and 20 pixels high, the text starts at 36; with no rows, at
    // 16.
    const QRect room = viewport()->rect().adjusted(16, top + 16, -16, -16);
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

int DeviceGrid::currentListRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? listRowAt(current.row()) : 1;
}

// Reports nothing, since cellSelected is emitted from clickAt alone. For a hidden row viewRowOf
// gives -1, which setCurrentViewRow turns away.
void DeviceGrid::setCurrentRowQuietly(int listRow)
{
    setCurrentViewRow(viewRowOf(listRow));
}

void DeviceGrid::setCurrentViewRow(int viewRow)
{
    if (!model() || viewRow < 0 || viewRow >= model()->rowCount())
        return;
    selectionModel()->setCurrentIndex(model()->index(viewRow, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(model()->index(viewRow, 0));
}

QModelIndex DeviceGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (!model() || model()->rowCount() == 0)
        return {};
    // The grid moves whole rows: Home and End go to the first and last row,
    // and left and right scroll instead of moving (see keyPressEvent).
    switch (cursorAction) {
    case MoveHome:
        return model()->index(0, 0);
    case MoveEnd:
        return model()->index(model()->rowCount() - 1, 0);
    case MoveLeft:
    case MoveRight:
    case MoveNext:
    case MovePrevious:
        // Returning the current index keeps the row where it is.
        return currentIndex();
    default: {
        const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
        // Up, Down and the page keys are worked out by the base class, then brought to column 0,
        // where the current index is kept.
        return moved.isValid() ? model()->index(moved.row(), 0) : moved;
    }
    }
}

void DeviceGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Space with a modifier such as Ctrl emits nothing but is still accepted below, so that
        // the base class cannot change the selection with it.
        if (currentIndex().isValid() && !(event->modifiers() & ~Qt::KeypadModifier))
            emit marksToggled(selectedListRows(), currentListRow());
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric keypad arrives with the keypad flag set, so that flag must not
        // count as a modifier; with a real one the key goes on to the base class.
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            emit editRequested();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            emit removeRequested();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        event->accept();
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void DeviceGrid::keyboardSearch(const QString & /*search*/)
{
    // Typing letters does not jump to a row: finding is the search box's.
}

void DeviceGrid::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are swallowed, so a right click leaves the selection and the current row
    // alone.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    clickAt(event->position().toPoint(), event->modifiers());
    event->accept();
}

void DeviceGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double-click is a click of its own, so two quick
    // clicks on a check box leave the mark as it was.
    mousePressEvent(event);
}

void DeviceGrid::clickAt(const QPoint &pos, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    if (modifiers & Qt::ShiftModifier) {
        // selectRows does not move the current row, so repeated Shift-clicks extend from the same
        // place: from row 3, a click on 8 selects 3 to 8, and one on 1 then selects 1 to 3.
        selectRows(currentIndex().isValid() ? currentIndex().row() : index.row(), index.row());
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        selectionModel()->setCurrentIndex(model()->index(index.row(), 0),
                                          QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        return;
    }
    // Set by a plain click alone; after a Shift- or Ctrl-click it stays -1 and mouseMoveEvent
    // ignores the drag.
    m_dragAnchor = index.row();
    setCurrentViewRow(index.row());
    // Emitted last, so a receiver that asks for the current row already gets the clicked one.
    emit cellSelected(index.column(), listRowAt(index.row()));
}

void DeviceGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_dragAnchor < 0 || !model()) {
        event->accept();
        return;
    }
    const int y = event->position().toPoint().y();
    int row = rowAt(y);
    // No row lies at the mouse's height: above the viewport the first visible row stands in,
    // otherwise the last row of the view.
    if (row < 0)
        row = y < 0 ? rowAt(0) : model()->rowCount() - 1;
    // One step for each move event, so the selection can grow beyond the visible rows while the
    // mouse keeps moving outside.
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // With no rows left in the view the fallback gives -1, and nothing is selected.
    if (row >= 0)
        selectRows(m_dragAnchor, row);
    event->accept();
}

void DeviceGrid::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragAnchor = -1;
    event->accept();
}

void DeviceGrid::selectRows(int fromViewRow, int toViewRow)
{
    if (!model())
        return;
    // A range needs its top row first, also when the drag goes upwards: from 8 to 3 it is 3 to 8.
    const int top = std::min(fromViewRow, toViewRow);
    const int bottom = std::max(fromViewRow, toViewRow);
    const QItemSelection range(model()->index(top, 0), model()->index(bottom, model()->columnCount() - 1));
    // The old selection is replaced rather than added to, so dragging back towards the anchor
    // shrinks it.
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
