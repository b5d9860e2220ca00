#pragma once

#include "texts/TextTable.h"

#include <QString>

// The interface texts a command speaks: the text file in the folder it works
// on, or, when that folder has none, the delivered one in the program folder
// (the folder of tikvora-cli), so that no report or label is ever left
// empty. The table read is also installed as the one every message is
// worded from (TextTable::installAsWording), as the window does with its
// folder's.
struct FolderTexts
{
    // A file that is there but cannot be read leaves the entries empty.
    static TextTable load(const QString &folder);
    // The delivered text file beside the tool: what a folder without one is
    // spoken to in (ProgramFolder::Steps::textsFallback).
    static QString delivered();
};
