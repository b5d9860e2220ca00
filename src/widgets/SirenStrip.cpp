/*
 * Turns a list of durations into rectangles and paints them in the palette's colours. The setters
 * store their values and ask for a repaint; segmentRects computes the geometry from them each
 * time, and paintEvent tells sounding from silent only by the index in its result.
 */
#include "widgets/SirenStrip.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

SirenStrip::SirenStrip(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{ }

void SirenStrip::setDurations(const QList<int> &durations)
{
    if (durations == m_durations)
        return;
    m_durations = durations;
    update();
}

int SirenStrip::total() const
{
    return std::accumulate(m_durations.cbegin(), m_durations.cend(), 0,
                           [](int sum, int duration) { return sum + std::max(0, duration); });
}

void SirenStrip::setScale(int fullLength)
{
    // Kept at 1 or more because segmentRects divides by it.
    fullLength = std::max(1, fullLength);
    if (fullLength == m_scale)
        return;
    m_scale = fullLength;
    update();
}

void SirenStrip::setBands(const QList<int> &tops, int height)
{
    m_bandTops = tops;
    m_bandHeight = height;
    update();
}

QList<QRect> SirenStrip::segmentRects() const
{
    const QRect area = rect().adjusted(1, 1, -1, -1);
    if (!m_bandTops.isEmpty()) {
        QList<QRect> rects;
        for (qsizetype i = 0; i < m_durations.size() && i < m_bandTops.size(); ++i) {
            // Multiplied before dividing, or the integer division would lose the fraction: 3 on a
            // scale of 8 in a band of 20 gives 60 / 8 = 7.
            const int length = m_bandHeight * std::clamp(m_durations.at(i), 0, m_scale) / m_scale;
            rects << QRect(area.left(), m_bandTops.at(i), area.width(), length);
        }
        return rects;
    }
    const bool vertical = m_orientation == Qt::Vertical;
    const int extent = vertical ? area.height() : area.width();
    QList<QRect> rects;
    int elapsed = 0;
    for (int duration : m_durations) {
        // Both edges come from the running sum, so rounding errors do not add up and neighbours
        // meet without a gap. Three durations of 1 on a scale of 3 over 10 pixels have their edges
        // at 0, 3, 6 and 10.
        const int start = std::min(extent, extent * elapsed / m_scale);
        elapsed += std::max(0, duration);
        const int end = std::min(extent, extent * elapsed / m_scale);
        if (vertical)
            rects << QRect(area.left(), area.top() + start, area.width(), end - start);
        else
            rects << QRect(area.left() + start, area.top(), end - start, area.height());
    }
    return rects;
}

void SirenStrip::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QPalette &colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Base));
    const QList<QRect> segments = segmentRects();
    // Even indexes are the sounding ones. A duration of 0 still has its empty rectangle in the
    // list, so the alternation holds.
    for (qsizetype i = 0; i < segments.size(); i += 2)
        painter.fillRect(segments.at(i), colors.color(QPalette::Highlight));
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_bandTops.isEmpty())
        return;
    // A silent duration in its band: an outline as long as the silence.
    painter.setPen(colors.color(QPalette::Highlight));
    for (qsizetype i = 1; i < segments.size(); i += 2) {
        if (segments.at(i).height() > 0)
            painter.drawRect(segments.at(i).adjusted(0, 0, -1, -1));
    }
}
