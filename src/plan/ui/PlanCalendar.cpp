/*
 * Draws a grid of weeks, Monday first, in which each day is coloured by what the plan makes of it,
 * with a legend below and a tooltip for each day. firstDay() anchors the grid, and cellRect()
 * turns a day's offset from it into a place; painting, dayAt() and centreOf() share both, so what
 * is drawn and what the mouse hits agree. The setters store their value and ask for a repaint,
 * while colours and tooltips are worked out from m_plan whenever they are needed.
 */
#include "plan/ui/PlanCalendar.h"

#include "plan/PlanWording.h"
#include "texts/TextEntry.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr QSize kCell(46, 34);
constexpr int kLegendRows = 4;
constexpr int kLegendSwatch = 12;
constexpr int kGap = 4;

} // namespace

PlanCalendar::PlanCalendar(QWidget *parent) : QWidget(parent), m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("PlanCalendar"));
    setMouseTracking(true);
}

void PlanCalendar::setTexts(const TextTable &texts)
{
    m_texts = texts;
    update();
}

// Clears m_first, so a month chosen with showMonth() is dropped and the grid starts at the week of
// `today` again.
void PlanCalendar::setToday(const QDate &today)
{
    m_today = today;
    m_first = QDate();
    update();
}

void PlanCalendar::showMonth(const QDate &firstOfMonth)
{
    // Steps back to the Monday of that week: a first of the month on a Wednesday (3) moves by -2
    // days.
    m_first = firstOfMonth.addDays(1 - firstOfMonth.dayOfWeek());
    update();
}

void PlanCalendar::setPlan(const WeekPlan &plan)
{
    m_plan = plan;
    update();
}

QDate PlanCalendar::firstDay() const
{
    return m_first.isValid() ? m_first : m_today.addDays(1 - m_today.dayOfWeek());
}

// A period or a holiday gets its own colour even when it maps nothing; only on an ordinary weekday
// does the mapping decide.
PlanCalendar::Shade PlanCalendar::shadeOf(const QDate &date) const
{
    const WeekPlan::DayRule rule = m_plan.dayRule(date);
    switch (rule.kind) {
    case WeekPlan::DayKind::Period:
        return Shade::Period;
    case WeekPlan::DayKind::Holiday:
        return Shade::Holiday;
    case WeekPlan::DayKind::Weekday:
        break;
    }
    return rule.mapping.isEmpty() ? Shade::Plain : Shade::Changed;
}

QColor PlanCalendar::colourOf(Shade shade)
{
    switch (shade) {
    case Shade::Changed:
        return {0xBB, 0xDE, 0xFB};
    case Shade::Holiday:
        return {0xF8, 0xBB, 0xB5};
    case Shade::Period:
        return {0xC8, 0xE6, 0xA9};
    case Shade::Plain:
        break;
    }
    return Qt::white;
}

QString PlanCalendar::toolTipOf(const QDate &date) const
{
    const QDate first = firstDay();
    // dayAt() gives an invalid date for a point off the cells; it sorts before a valid one, so it
    // ends here without text too.
    if (date < first || date >= first.addDays(qint64 {kWeeks} * WeekPlan::kDaysInWeek))
        return {};
    const WeekPlan::DayRule rule = m_plan.dayRule(date);
    QStringList lines {date.toString(QStringLiteral("d.M.yyyy")) + u' ' +
                       PlanWording::weekdayName(rule.weekday, m_texts)};
    if (rule.kind != WeekPlan::DayKind::Weekday)
        lines.append(PlanWording::dayName(m_plan, rule, m_texts));
    const QStringList changes = PlanWording::changes(rule, m_texts);
    if (changes.isEmpty())
        lines.append(m_texts.entry(NoProfileChange));
    else
        lines.append(changes);
    return lines.join(u'\n');
}

int PlanCalendar::headerHeight() const
{
    return fontMetrics().height() + kGap;
}

int PlanCalendar::legendHeight() const
{
    // Has to match what paintEvent() draws below the grid: a gap, then one line for each Shade.
    return kGap + kLegendRows * (fontMetrics().height() + kGap);
}

QSize PlanCalendar::cellSize() const
{
    const int rows = height() - headerHeight() - legendHeight();
    // Cells grow with the widget but do not shrink below kCell: a width of 700 gives columns of
    // 100, a width of 200 still gives 46.
    return {std::max(kCell.width(), width() / WeekPlan::kDaysInWeek),
            std::max(kCell.height(), rows / kWeeks)};
}

QRect PlanCalendar::cellRect(int index) const
{
    const int column = index % WeekPlan::kDaysInWeek;
    const int row = index / WeekPlan::kDaysInWeek;
    const QSize cell = cellSize();
    // The 2 pixels left out on the right and bottom form the gap between cells; dayAt() finds no
    // day there.
    return {column * cell.width(), headerHeight() + row * cell.height(), cell.width() - 2, cell.height() - 2};
}

QDate PlanCalendar::dayAt(const QPoint &point) const
{
    for (int i = 0; i < kWeeks * WeekPlan::kDaysInWeek; ++i) {
        if (cellRect(i).contains(point))
            return firstDay().addDays(i);
    }
    return {};
}

QPoint PlanCalendar::centreOf(const QDate &date) const
{
    // Expects a date in the shown weeks, since its offset from firstDay() serves directly as the
    // cell index.
    return cellRect(static_cast<int>(firstDay().daysTo(date))).center();
}

QString PlanCalendar::legendText(Shade shade) const
{
    switch (shade) {
    case Shade::Changed:
        return m_texts.entry(ChangedDayLegend);
    case Shade::Holiday:
        return m_texts.entry(HolidayKind);
    case Shade::Period:
        return m_texts.entry(PeriodsLabel);
    case Shade::Plain:
        break;
    }
    return m_texts.entry(NoProfileChange);
}

QSize PlanCalendar::sizeHint() const
{
    return {WeekPlan::kDaysInWeek * kCell.width(), headerHeight() + kWeeks * kCell.height() + legendHeight()};
}

QSize PlanCalendar::minimumSizeHint() const
{
    return sizeHint();
}

bool PlanCalendar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // pos() is relative to the widget, as cellRect() is, while showText() below takes a
        // position on the screen.
        const QString text = toolTipOf(dayAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void PlanCalendar::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QSize cell = cellSize();
    for (int day = 1; day <= WeekPlan::kDaysInWeek; ++day) {
        const QRect header((day - 1) * cell.width(), 0, cell.width() - 2, headerHeight());
        painter.drawText(header, Qt::AlignCenter, PlanWording::weekdayName(day, m_texts).left(2));
    }
    const QDate first = firstDay();
    for (int i = 0; i < kWeeks * WeekPlan::kDaysInWeek; ++i) {
        const QDate date = first.addDays(i);
        const QRect box = cellRect(i);
        painter.fillRect(box, colourOf(shadeOf(date)));
        painter.setPen(date == m_today ? QPen(Qt::black, 2) : QPen(Qt::gray));
        // drawRect() with a thin pen reaches one pixel past the rectangle's right and bottom
        // edges, so the outline is pulled in to stay on the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        // The first cell names its month as well, so the grid can be read when it starts in the
        // middle of one.
        const bool newMonth = date.day() == 1 || i == 0;
        painter.drawText(box, Qt::AlignCenter,
                         newMonth ? date.toString(QStringLiteral("d.M.")) : QString::number(date.day()));
    }
    int y = headerHeight() + kWeeks * cell.height() + kGap;
    const int line = fontMetrics().height() + kGap;
    for (const Shade shade : {Shade::Plain, Shade::Changed, Shade::Holiday, Shade::Period}) {
        // Centres the swatch in its line, level with the text, which is centred vertically too.
        const QRect swatch(0, y + (line - kLegendSwatch) / 2, kLegendSwatch, kLegendSwatch);
        painter.fillRect(swatch, colourOf(shade));
        painter.setPen(Qt::gray);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(QRect(kLegendSwatch + kGap, y, width() - kLegendSwatch - kGap, line),
                         Qt::AlignVCenter | Qt::AlignLeft, legendText(shade));
        y += line;
    }
}
