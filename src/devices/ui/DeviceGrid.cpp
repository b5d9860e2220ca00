#include "devices/ui/DeviceGrid.h"

#include "devices/ui/MarkCellDelegate.h"
#include "transfer/RowStates.h"
#include "widgets/PlainText.h"
#include "widgets/StateMark.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

DeviceGrid::DeviceGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("Zaznam"));
    auto *delegate = new MarkCellDelegate(this);
    delegate->setStatusState([this](int modelRow) -> std::optional<ClockState> {
        const auto mark = statusMark(modelRow + 1);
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
    setAutoScroll(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *columns = horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setFixedHeight(kRowHeight + 1);
}

void DeviceGrid::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    QHeaderView *columns = horizontalHeader();
    for (int column = 0; column < kColumnCount; ++column) {
        columns->setSectionResizeMode(column, QHeaderView::Fixed);
        columns->resizeSection(column, kColumnWidths[column]);
    }
    if (model->rowCount() > 0)
        setCurrentModelRow(0, false);
}

void DeviceGrid::showRowStates(const DeviceList &list, const RowStates &states, const TextTable &texts)
{
    setStatusMarks([&list, &states, &texts](int listRow) -> std::optional<StatusMark> {
        if (!list.hasRecords())
            return std::nullopt;
        const auto row = states.of(list.rowId(listRow));
        if (!row || row->total() == 0)
            return std::nullopt;
        return StatusMark {row->worst(), StateMark::toolTip(*row, texts)};
    });
}

void DeviceGrid::setStatusMarks(StatusMarks marks)
{
    m_statusMarks = std::move(marks);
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
            ? statusMark(index.row() + 1)
            : std::nullopt;
        if (mark && !mark->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), PlainText::toolTip(mark->toolTip), viewport(),
                               visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

int DeviceGrid::currentListRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void DeviceGrid::moveCurrentRow(int listRow)
{
    if (!model() || listRow < 1 || listRow > model()->rowCount())
        return;
    // Reported also when a removal has put the current index there already.
    setCurrentModelRow(listRow - 1, false);
    emit cellSelected(0, listRow);
}

void DeviceGrid::setCurrentRowQuietly(int listRow)
{
    setCurrentModelRow(listRow - 1, false);
}

void DeviceGrid::withoutReports(const std::function<void()> &change)
{
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    change();
    m_quiet = wasQuiet;
}

void DeviceGrid::setCurrentModelRow(int modelRow, bool report)
{
    if (!model() || modelRow < 0 || modelRow >= model()->rowCount())
        return;
    const bool wasQuiet = m_quiet;
    m_quiet = !report;
    selectionModel()->setCurrentIndex(model()->index(modelRow, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_quiet = wasQuiet;
    scrollTo(model()->index(modelRow, 0));
}

void DeviceGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_quiet || !current.isValid())
        return;
    if (previous.isValid() && previous.row() == current.row())
        return;
    emit cellSelected(0, current.row() + 1);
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
        return currentIndex();
    default: {
        const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
        return moved.isValid() ? model()->index(moved.row(), 0) : moved;
    }
    }
}

void DeviceGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        event->accept();
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void DeviceGrid::keyboardSearch(const QString & /*search*/)
{
    // Typing letters must not jump to a row: a move would toggle its mark.
}

void DeviceGrid::mousePressEvent(QMouseEvent *event)
{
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
        selectRows(currentIndex().isValid() ? currentIndex().row() : index.row(), index.row());
        return;
    }
    m_dragAnchor = index.row();
    setCurrentModelRow(index.row(), false);
    emit cellSelected(index.column(), index.row() + 1);
}

void DeviceGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_dragAnchor < 0 || !model()) {
        event->accept();
        return;
    }
    const int y = event->position().toPoint().y();
    int row = rowAt(y);
    if (row < 0)
        row = y < 0 ? rowAt(0) : model()->rowCount() - 1;
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (row >= 0)
        selectRows(m_dragAnchor, row);
    event->accept();
}

void DeviceGrid::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragAnchor = -1;
    event->accept();
}

void DeviceGrid::selectRows(int fromModelRow, int toModelRow)
{
    if (!model())
        return;
    const int top = std::min(fromModelRow, toModelRow);
    const int bottom = std::max(fromModelRow, toModelRow);
    const QItemSelection range(model()->index(top, 0), model()->index(bottom, model()->columnCount() - 1));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
