#pragma once

#include "plan/WeekPlan.h"
#include "texts/TextTable.h"

#include <QColor>
#include <QDate>
#include <QWidget>

// Six weeks of the plan as a picture: one cell per day, Monday first, each
// coloured by what the day is (a day that changes nothing, a weekday that
// changes profiles, a public holiday, a period's day), its tooltip naming the
// day and each profile it changes, and a legend under the weeks.
class PlanCalendar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWeeks = 6;

    enum class Shade
    {
        Plain,
        Changed,
        Holiday,
        Period,
    };

    explicit PlanCalendar(QWidget *parent = nullptr);

    void setTexts(const TextTable &texts);
    // The weeks shown start on the Monday of the week of `today`, until
    // another month is chosen.
    void setToday(const QDate &today);
    // Six weeks from the Monday of the week that holds the month's first day.
    void showMonth(const QDate &firstOfMonth);
    void setPlan(const WeekPlan &plan);

    [[nodiscard]] QDate firstDay() const;
    [[nodiscard]] Shade shadeOf(const QDate &date) const;
    [[nodiscard]] static QColor colourOf(Shade shade);
    // The tooltip of a shown day; empty for a day not shown.
    [[nodiscard]] QString toolTipOf(const QDate &date) const;
    // The shown day under a point of the widget, or an invalid date.
    [[nodiscard]] QDate dayAt(const QPoint &point) const;
    // The middle of a shown day's cell.
    [[nodiscard]] QPoint centreOf(const QDate &date) const;

    [[nodiscard]] QSize sizeHint() const override;
    // The cells never get smaller than the design's; they grow with the widget.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QRect cellRect(int index) const;
    [[nodiscard]] QSize cellSize() const;
    [[nodiscard]] int legendHeight() const;
    [[nodiscard]] int headerHeight() const;
    [[nodiscard]] QString legendText(Shade shade) const;

    TextTable m_texts;
    WeekPlan m_plan;
    QDate m_today;
    QDate m_first; // invalid: the week of today
};
