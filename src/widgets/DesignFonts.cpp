#include "widgets/DesignFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

} // namespace

QStringList DesignFonts::install(const QString &wineFontFolder)
{
    if (QFontDatabase::families().contains(kTahoma, Qt::CaseInsensitive))
        return {};
    QStringList added;
    // Regular and bold: group box titles and default buttons may ask for bold.
    for (const char *name : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QDir(wineFontFolder).filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            added << path;
    }
    return added;
}
