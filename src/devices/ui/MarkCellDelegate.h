#pragma once

#include <QStyledItemDelegate>

// Draws the device list's mark column as a check box in place of its text:
// checked when the cell holds "1" (letter case aside), unchecked otherwise.
class MarkCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MarkCellDelegate(QObject *parent = nullptr);

    static constexpr int kMarkColumn = 0;
    // The box's place inside the cell.
    static QRect boxRect(const QRect &cell);
    static bool isChecked(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
