#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The operator reads every message in the language of the program's text
// table, also those made in layers that know nothing of it (a file that
// cannot be opened, a folder held by another program, a damaged archive).
// The program installs its table here once it has read it; a message then
// takes its wording by the table's entry number. Without a table, or when
// the table lacks the entry (a text file from before the entry), the
// message keeps the built-in wording its maker gives.
class Wording
{
public:
    Wording() = delete;

    using Lookup = std::function<QString(int entry)>;

    // Replaces the installed table; an empty lookup removes it. Safe while
    // other threads word messages.
    static void install(Lookup lookup);

    // Entry `entry` of the installed table, or `builtIn`.
    static QString text(int entry, const QString &builtIn);
    // The same with %1, %2, ... filled in one pass, so that a value that
    // itself holds "%1" stays as it is.
    static QString format(int entry, const QString &builtIn, const QStringList &values);

    // %1, %2, ... of `wording` filled in one pass.
    static QString fill(const QString &wording, const QStringList &values);
};
