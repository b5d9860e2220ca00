/*
 * Builds a text table for the window tests by writing an interface text file into a folder of the
 * caller's and loading it back, so the texts pass through the same reader as an installed file.
 * The entries come from a map in which the numbered placeholders are laid down first and fixed
 * wordings then replace some of them.
 */
#pragma once

#include "platform/TextFile.h"
#include "texts/TextTable.h"

#include <QMap>
#include <QStringList>

// A text table loaded from an interface text file written for the test, so
// that every text a window shows can be told apart.
inline QMap<int, QString> testTextEntries()
{
    QMap<int, QString> entries;
    for (int k = 0; k < TextTable::kEntryCount; ++k)
        entries.insert(k, QStringLiteral("T%1 text").arg(k));
    // These assignments must follow the loop above, whose insert would overwrite them.
    entries[34] = QStringLiteral("Potvrdenie");
    entries[35] = QStringLiteral("Zadanie času");
    entries[36] = QStringLiteral("Čas:");
    entries[37] = QStringLiteral("Dĺžka:");
    entries[38] = QStringLiteral("Prestávka");
    // Fills entries 49 to 58, so k = 1 gives entry 49 the text "Zmena 1".
    for (int k = 1; k <= 10; ++k)
        entries[48 + k] = QStringLiteral("Zmena %1").arg(k);
    entries[59] = QStringLiteral("Čas");
    entries[60] = QStringLiteral("Dĺžka");
    entries[61] = QStringLiteral("Druh");
    entries[62] = QStringLiteral("Nastaviť predvolený profil?");
    entries[63] = QStringLiteral("Zmena");
    entries[64] = QStringLiteral("Jas =");
    return entries;
}

inline TextTable loadTestTexts(const QString &folder)
{
    QStringList lines {QStringLiteral("[MAIN]")};
    const auto entries = testTextEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        lines << QStringLiteral("T%1=%2").arg(it.key()).arg(it.value());
    // The folder must already exist, and the file takes the name the table itself declares. A
    // failed write ends the run, since no test could go on without its texts.
    const QString path = folder + QStringLiteral("/") + QString::fromLatin1(TextTable::kFileName);
    if (!TextFile::write(path, lines))
        qFatal("cannot write the test text file");
    return TextTable::load(path);
}
