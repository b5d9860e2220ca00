#pragma once

#include "devices/DeviceList.h"
#include "transfer/ClockStates.h"

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// Draws the device list's mark column as a check box in place of its text:
// checked when the cell holds "1" (letter case aside), unchecked otherwise.
// A status cell gets its row's state mark before its text, when it has one.
class MarkCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MarkCellDelegate(QObject *parent = nullptr);

    // The columns it draws differently, as the list numbers them.
    static constexpr int kMarkColumn = DeviceList::MarkColumn;
    static constexpr int kStatusColumn = DeviceList::StatusColumn;

    // The state whose mark a model row's status cell shows; none: no mark.
    using StatusState = std::function<std::optional<ClockState>(int modelRow)>;
    void setStatusState(StatusState state) { m_statusState = std::move(state); }
    // The box's place inside the cell.
    static QRect boxRect(const QRect &cell);
    static bool isChecked(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    StatusState m_statusState;
};
