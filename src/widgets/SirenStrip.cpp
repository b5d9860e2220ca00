/*
 * Paints a list of durations as consecutive segments along one axis, scaled so that the inner
 * length stands for m_scale. segmentRects works out the geometry and paintEvent fills every second
 * rectangle of it; the setters ask for a repaint only when a value changed.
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
    // At least 1, because segmentRects divides by it.
    fullLength = std::max(1, fullLength);
    if (fullLength == m_scale)
        return;
    m_scale = fullLength;
    update();
}

QList<QRect> SirenStrip::segmentRects() const
{
    const QRect area = rect().adjusted(1, 1, -1, -1);
    const bool vertical = m_orientation == Qt::Vertical;
    const int extent = vertical ? area.height() : area.width();
    QList<QRect> rects;
    int elapsed = 0;
    for (int duration : m_durations) {
        // Both edges come from the running sum, so segments meet and rounding does not build up:
        // extent 100, scale 30 and durations 10, 10, 10 give the edges 0, 33, 66, 100.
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
    // A duration of 0 keeps its place in the list, so the alternation does not shift.
    for (qsizetype i = 0; i < segments.size(); i += 2)
        painter.fillRect(segments.at(i), colors.color(QPalette::Highlight));
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
