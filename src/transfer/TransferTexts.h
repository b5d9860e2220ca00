#pragma once

#include "texts/TextTable.h"

#include <QString>

// The report texts of a run. The texts this program added for its own
// reports (unknown profile, unreadable profile, bad address, messages not
// taken, log not written, run stopped) have a Slovak wording of their own,
// used when the text file lacks the entry, so that a report never shows as an
// empty line.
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
