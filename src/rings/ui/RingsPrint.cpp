/*
 * Lays out rings as printed pages, one per hall, on whatever paged device it is given. Pixel sizes
 * come from the device's page and font metrics, so a printer and a PDF share the same painting.
 * Each page takes only the rings whose clock counts name its hall, and its lines are placed by a
 * running y. The rings have to come in time order, since headings and the order of halls follow
 * from it.
 */
#include "rings/ui/RingsPrint.h"

#include "platform/AtomicFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileWording.h"
#include "texts/TextEntry.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {
constexpr int kTitlePoints = 18;
constexpr int kTextPoints = 11;
constexpr int kPdfResolution = 300;
constexpr int kMarginMillimetres = 15;
constexpr double kLineSpacing = 1.5;
// The columns' left edges, as parts of the page's width.
constexpr double kColumns[] = {0.0, 0.22, 0.34, 0.62, 0.80};

// A day as the rest of the interface writes it, whatever the system's
// language: the weekday of the text table, then "8. 1. 2027".
QString dayText(const QDate &date)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Friday 8. 1. 2027 reads the entry at
    // FirstWeekdayName + 4.
    return Wording::text(FirstWeekdayName + date.dayOfWeek() - 1) + QStringLiteral(" ") +
        date.toString(QStringLiteral("d. M. yyyy"));
}

QString daysText(const QList<Ring> &rings)
{
    if (rings.isEmpty())
        return {};
    // The ends of the list are taken without a search, which is right only for rings in date
    // order.
    const QDate first = rings.constFirst().date;
    const QDate last = rings.constLast().date;
    const QString from = dayText(first);
    return first == last ? from : from + QStringLiteral(" – ") + dayText(last);
}

void paintHall(QPainter &painter, const QRect &page, const QString &hall, const QList<Ring> &rings)
{
    QFont title = painter.font();
    title.setPointSize(kTitlePoints);
    title.setBold(true);
    QFont text = painter.font();
    text.setPointSize(kTextPoints);

    painter.setFont(title);
    const int titleHeight = painter.fontMetrics().height();
    painter.drawText(QRect(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft, hall);
    painter.setFont(text);
    const int line = int(painter.fontMetrics().height() * kLineSpacing);
    int y = page.top() + titleHeight + line / 2;
    painter.drawText(QRect(page.left(), y, page.width(), line), Qt::AlignLeft, daysText(rings));
    y += 2 * line;

    // Writes the cells at the current y and then moves y down, so calls must come in page order. A
    // row may have at most five cells, one per edge in kColumns. On a page 1001 pixels wide the
    // fourth cell starts at 620 (1001 * 0.62, cut).
    const auto row = [&](const QStringList &cells, bool bold) {
        QFont font = text;
        font.setBold(bold);
        painter.setFont(font);
        for (qsizetype at = 0; at < cells.size(); ++at) {
            const int left = page.left() + int(page.width() * kColumns[at]);
            painter.drawText(QRect(left, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                             cells.at(at));
        }
        y += line;
    };
    row({QString(), Wording::text(ScheduleTimeHeading), Wording::text(ScheduleKindHeading),
         Wording::text(SirenField), Wording::text(PreviewCountColumn)},
        true);
    painter.drawLine(page.left(), y, page.right(), y);
    for (const Ring &ring : rings) {
        row({ring.date.toString(QStringLiteral("d. M. yyyy")), ring.time.toString(QStringLiteral("HH:mm")),
             Ring::text(ring.kind), ProfileWording::seconds(ring.sirenTenths),
             QString::number(ring.clocksByDescription.value(hall))},
            false);
    }
}
} // namespace

QStringList RingsPrint::halls(const QList<Ring> &rings)
{
    // A list rather than a set keeps the order of first rings: a ring for B followed by one for A
    // and B gives B, A.
    QStringList halls;
    for (const Ring &ring : rings) {
        for (auto it = ring.clocksByDescription.cbegin(); it != ring.clocksByDescription.cend(); ++it) {
            if (!halls.contains(it.key()))
                halls.append(it.key());
        }
    }
    return halls;
}

void RingsPrint::paint(QPagedPaintDevice &device, const QList<Ring> &rings)
{
    QPainter painter(&device);
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // Only the size is kept: by default the painter's origin is already inside the margins, and
    // the rectangle's own offset would add them a second time.
    const QRect area(0, 0, page.width(), page.height());
    bool first = true;
    for (const QString &hall : halls(rings)) {
        QList<Ring> own;
        for (const Ring &ring : rings) {
            if (ring.clocksByDescription.contains(hall))
                own.append(ring);
        }
        // The device starts with a page open, so a new one is begun only between halls: three
        // halls make two calls.
        if (!first)
            device.newPage();
        first = false;
        paintHall(painter, area, hall, own);
    }
}

Result<void> RingsPrint::writePdf(const QString &path, const QList<Ring> &rings)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The block destroys the writer before the buffer is read, so the PDF is complete by then.
        QPdfWriter writer(&pdf);
        writer.setResolution(kPdfResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(
            QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
            QPageLayout::Millimeter);
        writer.setTitle(daysText(rings));
        paint(writer, rings);
    }
    return AtomicFile::write(path, pdf.data());
}
