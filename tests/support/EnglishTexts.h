#pragma once

#include "texts/TextTable.h"

// Suites that check the wording of messages made below the text table (a
// file that cannot be opened, an address refused) in English: the delivered
// English file installed as the program installs its table.
inline void installEnglishTexts()
{
    TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini")).installAsWording();
}
