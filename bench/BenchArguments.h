#pragma once

// Command-line arguments shared by the benchmarks.

#include <QString>
#include <QStringList>

// Takes "--keep FOLDER" out of `arguments`: the folder the set-up is made
// in and left, or empty (a temporary folder, removed at the end).
inline QString takeKeptFolder(QStringList &arguments)
{
    QString kept;
    if (const qsizetype keep = arguments.indexOf(QStringLiteral("--keep")); keep >= 0) {
        kept = arguments.value(keep + 1);
        arguments.remove(keep, 2);
    }
    return kept;
}
