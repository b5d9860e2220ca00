#include "widgets/StateMark.h"

#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

struct Look
{
    ClockState state;
    QRgb colour;
    int wordEntry;
};

// Worst first. The colours stay apart for the common kinds of colour
// blindness too: green and red differ in lightness as well.
constexpr std::array<Look, RowStates::kStateCount> kLooks = {{
    {ClockState::Failed, 0xd32f2f, StateFailed},
    {ClockState::NotTried, 0x7b1fa2, StateNotTried},
    {ClockState::NeverSent, 0x9e9e9e, StateNeverSent},
    {ClockState::OutOfDate, 0xf9a825, StateOutOfDate},
    {ClockState::UpToDate, 0x2e7d32, StateUpToDate},
}};

const Look &lookOf(ClockState state)
{
    for (const Look &look : kLooks) {
        if (look.state == state)
            return look;
    }
    return kLooks.back();
}

QPixmap markPixmap(ClockState state, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = StateMark::colour(state);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return pixmap;
}

} // namespace

QColor StateMark::colour(ClockState state)
{
    return QColor::fromRgb(lookOf(state).colour);
}

QIcon StateMark::icon(ClockState state)
{
    // Made once: every status cell painted asks for one.
    static const std::array<QIcon, RowStates::kStateCount> icons = [] {
        std::array<QIcon, RowStates::kStateCount> made;
        for (const Look &look : kLooks) {
            // The same colour on a selected row: the style would tint the
            // mark with the selection's colour and so change the state it
            // tells.
            QIcon &icon = made.at(static_cast<std::size_t>(look.state));
            for (int scale : {1, 2}) {
                const QPixmap pixmap = markPixmap(look.state, kSize * scale);
                icon.addPixmap(pixmap, QIcon::Normal);
                icon.addPixmap(pixmap, QIcon::Selected);
            }
        }
        return made;
    }();
    return icons.at(static_cast<std::size_t>(state));
}

QString StateMark::word(ClockState state, const TextTable &texts)
{
    return texts.entry(lookOf(state).wordEntry);
}

QString StateMark::toolTip(const RowStates::Row &row, const TextTable &texts)
{
    if (row.total() <= 1)
        return word(row.worst(), texts);
    QString tip = texts.entry(StateCountsHeading);
    for (const Look &look : kLooks) {
        if (const int count = row.count(look.state); count > 0)
            tip += u'\n' + word(look.state, texts) + QStringLiteral(": ") + QString::number(count);
    }
    return tip;
}
