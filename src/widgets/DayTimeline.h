#pragma once

#include <QList>
#include <QWidget>

// A day from 00:00 to 24:00 as a strip: each entry a bar of its length (a
// break, with a mark where it ends) or a tick (an entry without a length,
// such as a shift change), hour marks below, marked entries in the warning
// colour, a time the clock cannot read as a hollow tick, the row number of
// the entry under the mouse above it, and a legend under the hours. A break
// that runs past midnight goes on at the start of the day, as it does on the
// clock.
class DayTimeline : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinutesPerDay = 24 * 60;

    struct Entry
    {
        int row = 0; // the number shown on hover
        int minute = 0; // start, 0 … 1439
        int length = 0; // minutes; 0 draws a tick
        bool marked = false;
        // The clock cannot read the time: drawn where the editor reads it.
        bool unreadable = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // What the legend explains, in this order.
    enum Legend
    {
        LegendBreak,
        LegendBreakEnd,
        LegendShiftChange,
        LegendUnreadable,
        LegendWarning,
        LegendCount,
    };

    explicit DayTimeline(QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }

    // The row of the entry drawn at `point`, 0 for none; a tick wins over a
    // bar it lies on, so a shift change inside a break can still be found.
    [[nodiscard]] int rowAt(const QPoint &point) const;
    // The row whose number is shown, 0 for none.
    [[nodiscard]] int hoveredRow() const { return m_hoveredRow; }
    // Where an entry is drawn: one rectangle, or for a break past midnight
    // a second one from 00:00.
    [[nodiscard]] QList<QRect> entryRects(const Entry &entry) const;
    [[nodiscard]] QRect entryRect(const Entry &entry) const { return entryRects(entry).constFirst(); }

    // The legend's words, LegendCount of them; none draws no legend.
    void setLegend(const QStringList &words);
    [[nodiscard]] const QStringList &legend() const { return m_legend; }
    // Where the legend draws the square of `item`.
    [[nodiscard]] QRect legendSwatch(int item) const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] double xOf(int minute) const;
    [[nodiscard]] QRect dayRect() const;
    [[nodiscard]] int legendHeight() const;
    void setHoveredRow(int row);

    void paintLegend(QPainter &painter) const;

    QList<Entry> m_entries;
    QStringList m_legend;
    int m_hoveredRow = 0;
};
