/*
 * Paints the mark column as a check box and puts a state icon into status cells. The box is drawn
 * in paint, while the icon is added in initStyleOption, which the base class's paint calls for the
 * other columns.
 */
#include "devices/ui/MarkCellDelegate.h"

#include "widgets/StateMark.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kBoxLeft = 2;
constexpr int kBoxTop = 3;
constexpr int kBoxSize = 16;
} // namespace

MarkCellDelegate::MarkCellDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

QRect MarkCellDelegate::boxRect(const QRect &cell)
{
    // In a 20 pixel row the box leaves 3 pixels above it and 1 below.
    return {cell.left() + kBoxLeft, cell.top() + kBoxTop, kBoxSize, kBoxSize};
}

bool MarkCellDelegate::isChecked(const QString &text)
{
    return text.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
}

void MarkCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (index.column() != kMarkColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's own background and selection, then the box over its text.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const bool checked = isChecked(cell.text);
    // Cleared after the check has been read from it and before the style draws, or the "1" would
    // show beneath the box.
    cell.text.clear();
    const QWidget *widget = option.widget;
    // An option may come without a widget; the application's style then draws the cell.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionButton box;
    box.rect = boxRect(option.rect);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

void MarkCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != kStatusColumn || !m_statusState)
        return;
    const std::optional<ClockState> state = m_statusState(index.row());
    if (!state)
        return;
    // The style draws the mark as the cell's decoration, left of its text.
    option->icon = StateMark::icon(*state);
    option->decorationSize = QSize(StateMark::kSize, StateMark::kSize);
    // The style draws the icon only when this flag is set.
    option->features |= QStyleOptionViewItem::HasDecoration;
}
