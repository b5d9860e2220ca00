#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TextTable;

// A warning found by a check, worded from the text table: the entry that
// words it, the values for its %1, %2, … in order, and what it points at, so
// that a window can mark the rows and a command can name the line.
struct Finding
{
    int entry = 0;
    QStringList values;
    QList<int> rows; // the schedule's or the device list's rows it concerns
    int line = 0; // the file line it concerns, counted from 1; 0 when none
    int subject = 0; // the entry that names the field it concerns ("jas"), 0 when none

    // The entry with its values filled in, in one pass, so a value that
    // itself holds "%1" stays as it is, after the subject's name and ": "
    // when there is one. Findings are worded by entries of the program's
    // own, which a text file that lacks them takes compiled in.
    [[nodiscard]] QString text(const TextTable &texts) const;

    friend bool operator==(const Finding &, const Finding &) = default;
};
