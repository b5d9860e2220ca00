#pragma once

// What the window benchmarks share: where they draw, how many clocks they
// take, and their program folder.

#include "platform/TextFile.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// Offscreen unless a display is there to be used; call before the
// QApplication is made.
inline void offscreenUnlessDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The clocks asked for by the first argument, or `fallback`.
inline int clockCount(int argc, char *argv[], int fallback)
{
    return argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : fallback;
}

// A device list of `clocks` rows (addresses 10.x.y.z, ten profiles in turn,
// every status a sent one) and the delivered text file.
inline QString folderWithList(const QTemporaryDir &dir, int clocks)
{
    QStringList lines {QString(), "IP adresa", "Popis - umiestnenie", "Profil", "Stav"};
    for (int r = 1; r <= clocks; ++r) {
        lines << QString() << QStringLiteral("10.%1.%2.%3").arg(r / 65536).arg(r / 256 % 256).arg(r % 256)
              << QStringLiteral("Hala %1, stĺp %2").arg(r / 40 + 1).arg(r % 40 + 1)
              << QStringLiteral("Profil %1").arg(r % 10 + 1)
              << QStringLiteral("01.02.2025 09:05:03 -> Nastavenie odoslané");
    }
    if (!TextFile::write(dir.filePath("List.txt"), lines).ok())
        return {};
    QFile::copy(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"), dir.filePath("TikvoraText.ini"));
    return dir.path();
}
