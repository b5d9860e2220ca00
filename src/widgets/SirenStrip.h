#pragma once

#include <QList>
#include <QWidget>

// A siren pattern drawn to scale: its durations one after the other from the
// top (or the left), the sounding ones filled and the silent ones empty, in
// alternation starting with a sounding one. Several strips that share one
// scale can be compared at a glance.
//
// With bands, each duration is drawn in its own band instead (a vertical
// strip beside a column of fields: the band of each field), as long as the
// duration is on the scale, so that every bar stands beside the number it
// shows.
class SirenStrip : public QWidget
{
    Q_OBJECT

public:
    explicit SirenStrip(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    // Durations in any one unit; negative ones count as 0.
    void setDurations(const QList<int> &durations);
    [[nodiscard]] const QList<int> &durations() const { return m_durations; }
    [[nodiscard]] int total() const;

    // The duration the whole strip stands for; a pattern longer than it is cut.
    void setScale(int fullLength);
    [[nodiscard]] int scale() const { return m_scale; }

    // Each duration's band: its top and the common height, in the strip's
    // coordinates. None: the durations follow each other.
    void setBands(const QList<int> &tops, int height);

    // Where each duration is drawn, in order.
    [[nodiscard]] QList<QRect> segmentRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QList<int> m_durations;
    int m_scale = 1;
    QList<int> m_bandTops;
    int m_bandHeight = 0;
};
