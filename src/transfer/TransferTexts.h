#pragma once

#include "texts/TextTable.h"

#include <QString>

// The report texts of a run. The texts this program added for its own
// reports (unknown profile, unreadable profile, bad address, messages not
// taken, log not written, run stopped) have a Slovak wording of their own,
// used when the text file lacks the entry, so that a report never shows as an
// empty line. These built-in wordings are the one copy of delivered texts kept
// in code: an installation keeps its own, older text file, which has no
// entries 83 to 89. They are the delivered file's Slovak wording
// (scripts/make-text-files.py is the source; a test holds the two equal).
class TransferTexts
{
public:
    TransferTexts() = delete;

    // The table's entry, or the built-in wording when it is empty and the
    // entry has one.
    static QString text(const TextTable &table, int entry);
    // The built-in wording; empty for entries without one.
    static QString builtIn(int entry);
    // text(), ": " and the detail.
    static QString withDetail(const TextTable &table, int entry, const QString &detail);
};
