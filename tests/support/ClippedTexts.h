#pragma once

// Finds the texts of a window that do not fit the controls showing them: the
// windows are placed to the pixel, so a longer translation or another font
// can cut a caption off without any other sign.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>

namespace ClippedTexts {

// The text as drawn: "&&" is an ampersand, a lone "&" marks the access key.
inline QString shown(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

inline QString name(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Every text of `window` (and its children that it shows) that is cut off,
// as "control: text (needs N, has M)".
inline QStringList find(const QWidget *window)
{
    QStringList clipped;
    const auto report = [&clipped](const QWidget *widget, const QString &text, int need, int room) {
        if (need > room)
            clipped << QStringLiteral("%1: \"%2\" (needs %3, has %4)")
                           .arg(name(widget), text)
                           .arg(need)
                           .arg(room);
    };

    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        const QStyle *style = widget->style();

        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                report(label, label->text(), label->heightForWidth(label->width()), label->height());
            } else {
                const QString text = label->buddy() ? shown(label->text()) : label->text();
                report(label, text, metrics.horizontalAdvance(text), room.width());
                report(label, text, metrics.height(), room.height());
                // The marks of "Č" or "ĺ" may reach above a face's ascent;
                // what lies above the label's top is not drawn.
                if (label->alignment() & Qt::AlignVCenter) {
                    const int baseline =
                        room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
                    report(label, text + QStringLiteral(" above its baseline"),
                           -metrics.tightBoundingRect(text).top(), baseline);
                }
            }
        } else if (const auto *check = qobject_cast<const QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            const QRect room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            const QString text = shown(check->text());
            report(check, text, metrics.horizontalAdvance(text), room.width());
            report(check, text, metrics.height(), check->height());
        } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QString text = shown(button->text());
            report(button, text, metrics.horizontalAdvance(text), room.width());
            report(button, text, metrics.height(), room.height());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            // The title sits in the frame's top edge after a small indent.
            const QString text = shown(group->title());
            const int indent = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, group);
            report(group, text, indent + metrics.horizontalAdvance(text), group->width());
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            // All tabs side by side, none behind the scroll arrows.
            if (tabs->count() > 0)
                report(tabs, tabs->tabText(tabs->count() - 1), tabs->tabRect(tabs->count() - 1).right() + 1,
                       tabs->width());
        } else if (const auto *grid = qobject_cast<const QTableWidget *>(widget)) {
            const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            const QHeaderView *header = grid->horizontalHeader();
            const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int column = 0; column < grid->columnCount(); ++column) {
                const int room = grid->columnWidth(column);
                if (const QTableWidgetItem *item = grid->horizontalHeaderItem(column))
                    report(header, item->text(),
                           header->fontMetrics().horizontalAdvance(item->text()) + headerMargin, room);
                for (int row = 0; row < grid->rowCount(); ++row) {
                    if (const QTableWidgetItem *item = grid->item(row, column))
                        report(grid, item->text(),
                               grid->fontMetrics().horizontalAdvance(item->text()) + cellMargin, room);
                }
            }
        } else if (const auto *spin = qobject_cast<const QSpinBox *>(widget)) {
            // The field must show its widest value whole.
            if (const auto *field = spin->findChild<QLineEdit *>()) {
                const QString widest = QString::number(spin->maximum());
                report(spin, widest, metrics.horizontalAdvance(widest) + 2, field->width());
            }
        }
    }
    return clipped;
}

} // namespace ClippedTexts
