#pragma once

#include "platform/TextFile.h"
#include "texts/TextTable.h"

#include <QMap>
#include <QStringList>

// A text table loaded from an interface text file written for the test, so
// that every text a window shows can be told apart: "T<k> text" for most
// entries, the delivered Slovak wording for the captions and headings the
// tests read as an operator sees them, and wordings of the test's own where
// a test must tell them from the delivered ones (a title for the schedule
// dialog, tab names, the new-profile question, the brightness caption).
inline QMap<int, QString> testTextEntries()
{
    QMap<int, QString> entries;
    for (int k = 0; k < TextTable::kEntryCount; ++k)
        entries.insert(k, QStringLiteral("T%1 text").arg(k));
    const TextTable delivered = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));
    // 292 and 297 are formats whose values the tests compare.
    for (int k : {34, 36, 37, 38, 59, 60, 61, 63, 292, 297}) {
        entries[k] = delivered.entry(k);
        if (entries[k].isEmpty())
            qFatal("the delivered text file lacks T%d", k);
    }
    entries[35] = QStringLiteral("Zadanie času");
    for (int k = 1; k <= 10; ++k)
        entries[48 + k] = QStringLiteral("Zmena %1").arg(k);
    entries[62] = QStringLiteral("Nastaviť predvolený profil?");
    entries[64] = QStringLiteral("Jas =");
    return entries;
}

inline TextTable loadTestTexts(const QString &folder)
{
    QStringList lines {QStringLiteral("[MAIN]")};
    const auto entries = testTextEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        lines << QStringLiteral("T%1=%2").arg(it.key()).arg(it.value());
    const QString path = folder + QStringLiteral("/") + QString::fromLatin1(TextTable::kFileName);
    if (!TextFile::write(path, lines))
        qFatal("cannot write the test text file");
    return TextTable::load(path);
}
