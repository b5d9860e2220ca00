/*
 * Makes up for missing or differing fonts: install() loads Tahoma from Wine's files where the
 * system has none, and placeLabel() makes room for letters that rise above a face's ascent.
 */
#include "widgets/DesignFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
// The Slovak letters whose marks reach highest.
const QString kTallLetters = QStringLiteral("ČĎĹĽŇŠŤŽÁÉÍÓÚÝĺľ");

} // namespace

QStringList DesignFonts::install(const QString &wineFontFolder)
{
    if (QFontDatabase::families().contains(kTahoma, Qt::CaseInsensitive))
        return {};
    QStringList added;
    // Regular and bold: group box titles and default buttons may ask for bold.
    for (const char *name : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QDir(wineFontFolder).filePath(QString::fromLatin1(name));
        // A file that exists but cannot be loaded gives -1 and is left out of the result.
        if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            added << path;
    }
    return added;
}

void DesignFonts::placeLabel(QLabel *label, int designTop)
{
    const QFontMetrics metrics = label->fontMetrics();
    // The highest mark's reach above the baseline, less the ascent: 14 against 12 gives 2, and a
    // label designed for top 40 moves to 38 with a margin of 2, its baseline unchanged.
    const int room = std::max(0, -metrics.tightBoundingRect(kTallLetters).top() - metrics.ascent());
    label->setContentsMargins(0, room, 0, 0);
    label->adjustSize();
    label->move(label->x(), designTop - room);
}
