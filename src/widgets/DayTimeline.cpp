/*
 * Draws a day's entries as a strip and finds the entry under the mouse. dayRect() and xOf() turn
 * minutes into pixels, and entryRects() builds on them for both painting and hit testing, so what
 * is drawn and what can be pointed at stay in step. Mouse events go through rowAt() to
 * setHoveredRow(), which asks for a repaint only when the row changes; row 0 stands for no entry
 * throughout. The legend takes its height from the day only when its full set of words is there.
 */
#include "widgets/DayTimeline.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 8; // room for the first and last hour label
constexpr int kNumberBand = 13; // the hovered row's number above the day
constexpr int kBarInset = 4; // bars are a little shorter than ticks
constexpr int kHourLabelBand = 14;
constexpr int kHourMark = 3;
constexpr int kLabelEveryHours = 2;
constexpr int kMinutesPerHour = 60;
constexpr int kHours = DayTimeline::kMinutesPerDay / kMinutesPerHour;
// At the hinted size a minute is a third of a pixel, so a break of a minute or two could round to
// no width at all.
constexpr int kMinBarWidth = 2;
constexpr int kTickWidth = 2;
constexpr int kHitSlack = 3; // ticks are thin: they can be found a little beside them
constexpr int kLegendBand = 14;
constexpr int kSwatchWidth = 12;
constexpr int kSwatchGap = 4;
constexpr int kLegendGap = 12;
constexpr int kEndMarkWidth = 2;

const QColor kWarningColor(0xC6, 0x28, 0x28);

} // namespace

DayTimeline::DayTimeline(QWidget *parent) : QWidget(parent)
{
    // Without tracking, move events would arrive only while a button is held down.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void DayTimeline::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    // The hover follows the row number, not the position: a row still in the new list stays
    // hovered even if its entry has moved, until the mouse next moves or leaves.
    const bool hoveredStays = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                          [this](const Entry &entry) { return entry.row == m_hoveredRow; });
    if (!hoveredStays)
        m_hoveredRow = 0;
    update();
}

void DayTimeline::setLegend(const QStringList &words)
{
    if (words == m_legend)
        return;
    m_legend = words;
    update();
}

int DayTimeline::legendHeight() const
{
    // Any other number of words counts as no legend; paintLegend() relies on this when it indexes
    // the words by item.
    return m_legend.size() == LegendCount ? kLegendBand : 0;
}

QSize DayTimeline::sizeHint() const
{
    // 24 hours of 20 pixels and two margins of 8 make 496. The legend's band is included whether
    // or not words are set.
    return {kHours * 20 + 2 * kMargin, 56 + kLegendBand};
}

QRect DayTimeline::dayRect() const
{
    // What remains between the number band on top and the hour marks, hour labels and legend
    // below. At the hinted 496 by 70 with a legend the day is 480 wide and 70 - 13 - 14 - 3 - 14 =
    // 26 high.
    return {kMargin, kNumberBand, width() - 2 * kMargin,
            height() - kNumberBand - kHourLabelBand - kHourMark - legendHeight()};
}

double DayTimeline::xOf(int minute) const
{
    const QRect day = dayRect();
    // Minutes outside the day are pinned to its edges, which is what ends a bar at 24:00 when its
    // break runs on. With the day 480 wide from x 8, minute 720 gives 8 + 240 = 248.
    return day.left() + double(day.width()) * std::clamp(minute, 0, kMinutesPerDay) / kMinutesPerDay;
}

QList<QRect> DayTimeline::entryRects(const Entry &entry) const
{
    const QRect day = dayRect();
    const int left = qRound(xOf(entry.minute));
    // A tick is centred on its minute and as high as the day, so it stands out above and below a
    // bar it crosses.
    if (entry.length <= 0)
        return {QRect(left - kTickWidth / 2, day.top(), kTickWidth, day.height())};
    const int right = qRound(xOf(entry.minute + entry.length));
    const int top = day.top() + kBarInset;
    const int height = day.height() - 2 * kBarInset;
    QList<QRect> rects {QRect(left, top, std::max(kMinBarWidth, right - left), height)};
    // The rest of a break past midnight is the start of the next day.
    const int overrun = entry.minute + entry.length - kMinutesPerDay;
    // With the day 480 wide from x 8, a break at minute 1430 of length 20 gets a bar from 485 to
    // the edge at 488, and its overrun of 10 minutes a second one from 8 to 11. The second
    // rectangle always follows the first: callers take the first as the start and the last as the
    // end.
    if (overrun > 0)
        rects << QRect(day.left(), top, std::max(kMinBarWidth, qRound(xOf(overrun)) - day.left()), height);
    return rects;
}

int DayTimeline::rowAt(const QPoint &point) const
{
    // Ticks are tried before bars, the reverse of the painting order, because a tick is drawn on
    // top. Among entries of one kind the first in the list wins.
    for (const bool ticks : {true, false}) {
        for (const Entry &entry : m_entries) {
            if ((entry.length <= 0) != ticks)
                continue;
            for (const QRect &rect : entryRects(entry)) {
                // The slack is sideways only: a tick 2 pixels wide can be hit over 8.
                if (rect.adjusted(-kHitSlack, 0, kHitSlack, 0).contains(point))
                    return entry.row;
            }
        }
    }
    return 0;
}

void DayTimeline::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    update();
}

void DayTimeline::mouseMoveEvent(QMouseEvent *event)
{
    setHoveredRow(rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void DayTimeline::leaveEvent(QEvent *event)
{
    setHoveredRow(0);
    QWidget::leaveEvent(event);
}

void DayTimeline::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QPalette &colors = palette();
    const QRect day = dayRect();

    painter.fillRect(day, colors.color(QPalette::Base));
    painter.setPen(colors.color(QPalette::Midlight));
    // Hours 1 to 23 only; the frame drawn next marks both ends of the day.
    for (int hour = 1; hour < kHours; ++hour) {
        const int x = qRound(xOf(hour * kMinutesPerHour));
        painter.drawLine(x, day.top() + 1, x, day.bottom());
    }
    painter.setPen(colors.color(QPalette::Mid));
    // drawRect() with a one-pixel pen paints one pixel beyond the rectangle's width and height,
    // hence the -1 to stay inside the day.
    painter.drawRect(day.adjusted(0, 0, -1, -1));

    // Hour marks and every other hour's label under the day.
    painter.setPen(colors.color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // Runs to 24 inclusive, so that the right edge has its mark and label too.
    for (int hour = 0; hour <= kHours; ++hour) {
        const int x = qRound(xOf(hour * kMinutesPerHour));
        painter.drawLine(x, day.bottom() + 1, x, day.bottom() + kHourMark);
        if (hour % kLabelEveryHours != 0)
            continue;
        const QString label = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        const int labelWidth = metrics.horizontalAdvance(label);
        // The box is twice the label's width and centred on the mark, so the text is centred there
        // without being cut.
        painter.drawText(QRect(x - labelWidth, day.bottom() + kHourMark + 1, 2 * labelWidth, kHourLabelBand),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }

    // Bars first, ticks over them; the hovered entry last, with its number.
    const Entry *hovered = nullptr;
    for (const bool ticks : {false, true}) {
        for (const Entry &entry : m_entries) {
            if ((entry.length <= 0) != ticks)
                continue;
            // Noted before the unreadable case leaves the loop, so a hollow entry gets its outline
            // and number as well. The pointer stays good because painting does not change the
            // list.
            if (entry.row == m_hoveredRow)
                hovered = &entry;
            const QColor color = entry.marked ? kWarningColor
                : ticks                       ? colors.color(QPalette::WindowText)
                                              : colors.color(QPalette::Highlight);
            const QList<QRect> rects = entryRects(entry);
            if (entry.unreadable) {
                // Hollow: the clock will not sound here.
                painter.setPen(QPen(color, 1, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                // For a 2-pixel tick the outline becomes 4 pixels wide, which leaves the tick's
                // own 2 pixels open in the middle.
                painter.drawRect(rects.constFirst().adjusted(-1, 0, 0, -1));
                continue;
            }
            for (const QRect &rect : rects)
                painter.fillRect(rect, color);
            if (!ticks) {
                // The end of the break, where the siren sounds again.
                const QRect &last = rects.constLast();
                // Covers the last two pixel columns of the last rectangle, so a break past
                // midnight has its mark at the start of the day, where it really ends. It takes
                // the full height of the day and so sticks out 4 pixels above and below the bar.
                painter.fillRect(QRect(last.right() - kEndMarkWidth + 1, dayRect().top(), kEndMarkWidth,
                                       dayRect().height()),
                                 colors.color(QPalette::Dark));
            }
        }
    }
    paintLegend(painter);
    if (hovered) {
        // The first rectangle only: a break past midnight shows its number over its start, even
        // when the mouse is on the part after 00:00.
        const QRect rect = entryRect(*hovered);
        painter.setPen(colors.color(QPalette::WindowText));
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
        const QString number = QString::number(hovered->row);
        const int numberWidth = metrics.horizontalAdvance(number) + 4;
        QRect numberRect(rect.center().x() - numberWidth / 2, 0, numberWidth, kNumberBand);
        // Keeps the number inside the widget for entries near the edges: at minute 0 a number 20
        // pixels wide would start at -3 and is moved to 0.
        numberRect.moveLeft(std::clamp(numberRect.left(), 0, width() - numberWidth));
        painter.drawText(numberRect, Qt::AlignCenter, number);
    }
}

QRect DayTimeline::legendSwatch(int item) const
{
    const QFontMetrics metrics(font());
    const int top = height() - kLegendBand + 2;
    int x = kMargin;
    // Each earlier item takes its swatch, gap, word and spacing: a word 30 pixels wide moves the
    // next swatch on by 12 + 4 + 30 + 12 = 58.
    for (int before = 0; before < item && before < m_legend.size(); ++before)
        x += kSwatchWidth + kSwatchGap + metrics.horizontalAdvance(m_legend.at(before)) + kLegendGap;
    return {x, top + 2, kSwatchWidth, kLegendBand - 6};
}

void DayTimeline::paintLegend(QPainter &painter) const
{
    if (legendHeight() == 0)
        return;
    const QPalette &colors = palette();
    const QFontMetrics metrics(font());
    const int top = height() - kLegendBand + 2;
    for (int item = 0; item < LegendCount; ++item) {
        const QRect swatch = legendSwatch(item);
        switch (item) {
        case LegendBreak:
            painter.fillRect(swatch, colors.color(QPalette::Highlight));
            break;
        case LegendBreakEnd: {
            // The end alone: the last sliver of a break and the wide dark
            // mark where the siren sounds again, on the window's ground.
            const int mark = swatch.width() / 2;
            // Of the swatch's 12 pixels the first 3 stay empty, the next 3 show the break and the
            // last 6 the mark.
            painter.fillRect(swatch.adjusted(0, 0, -mark, 0).adjusted(swatch.width() / 4, 0, 0, 0),
                             colors.color(QPalette::Highlight));
            painter.fillRect(QRect(swatch.right() - mark + 1, swatch.top(), mark, swatch.height()),
                             colors.color(QPalette::Dark));
            break;
        }
        case LegendShiftChange:
            painter.fillRect(QRect(swatch.center().x(), swatch.top(), kTickWidth, swatch.height()),
                             colors.color(QPalette::WindowText));
            break;
        case LegendUnreadable:
            painter.setPen(QPen(colors.color(QPalette::WindowText), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(
                QRect(swatch.center().x() - 1, swatch.top(), kTickWidth + 1, swatch.height() - 1));
            break;
        // LegendWarning lands here; a new legend item needs a case of its own, or it is drawn in
        // the warning colour.
        default:
            painter.fillRect(swatch, kWarningColor);
            break;
        }
        const QString &word = m_legend.at(item);
        painter.setPen(colors.color(QPalette::WindowText));
        painter.drawText(
            QRect(swatch.right() + 1 + kSwatchGap, top, metrics.horizontalAdvance(word) + 2, kLegendBand - 2),
            Qt::AlignLeft | Qt::AlignVCenter, word);
    }
}
