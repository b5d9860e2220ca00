#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The operator reads every message in the language of the program's text
// table, also those made in layers that know nothing of it (a file that
// cannot be opened, a folder held by another program, a damaged archive).
// The program installs its table here once it has read it; a message then
// takes its wording by the table's entry number. Without a table, a message
// takes the Slovak wording compiled into the program from the catalogue of
// texts (data/texts/catalogue.tsv), never a literal of its maker's.
class Wording
{
public:
    Wording() = delete;

    using Lookup = std::function<QString(int entry)>;

    // Replaces the installed table; an empty lookup removes it. Safe while
    // other threads word messages.
    static void install(Lookup lookup);

    // Entry `entry` of the installed table, or without one its compiled-in
    // wording; an entry of the program's own that the table leaves empty
    // also takes the compiled-in wording (choose()).
    static QString text(int entry);
    // The same with %1, %2, ... filled in one pass, so that a value that
    // itself holds "%1" stays as it is.
    static QString format(int entry, const QStringList &values);

    // %1, %2, ... of `wording` filled in one pass.
    static QString fill(const QString &wording, const QStringList &values);

    // The Slovak wording of the catalogue, compiled in; empty for a number
    // that the catalogue does not hold.
    static const QString &builtIn(int entry);
    // Whether the entry is one of the original program's (T0 to T82): a
    // text file that lacks it shows no text, as that program did.
    static bool isOriginal(int entry);

    // The one rule for the wording that a text file gives entry `entry`:
    // the file's text, except that an entry of the program's own takes its
    // compiled-in wording when the file leaves it empty or when the file is
    // an original program's (`originalFile`), whose T83 to T99 are unused
    // placeholders. The original program's entries stay as the file has
    // them, empty when it lacks them.
    static QString choose(int entry, const QString &fromFile, bool originalFile);
};
