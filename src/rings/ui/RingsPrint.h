#pragma once

#include "platform/Result.h"
#include "rings/Ring.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// A day's or a week's ring schedule for the notice board: one page for
// each hall (the rows' description), with its rings in time order: the
// date, the time, the kind, the siren's length and the hall's clocks. The
// same pages go to a printer (QPrinter, through the print dialog) and to a
// PDF file (QPdfWriter).
class RingsPrint
{
public:
    RingsPrint() = delete;

    // The halls of the rings, in the order they first ring (by name among
    // those of one ring); rows without a description make one hall of
    // their own ("").
    static QStringList halls(const QList<Ring> &rings);

    // Paints the pages onto `device`, which is ready for the first page.
    static void paint(QPagedPaintDevice &device, const QList<Ring> &rings);

    // The pages as a PDF file at `path`.
    static Result<void> writePdf(const QString &path, const QList<Ring> &rings);
};
