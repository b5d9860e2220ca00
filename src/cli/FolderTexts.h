#pragma once

#include "texts/TextTable.h"

#include <QString>

// The interface texts a command words its findings with, and whose profile
// names it matches: the text file in the folder it works on, or the program
// folder's when that folder has none.
struct FolderTexts
{
    static TextTable load(const QString &folder);
};
