#pragma once

#include <QString>
#include <QStringList>

// Text from files, from the command line and from peers may hold control
// characters (ESC, BEL, NUL, ...) that would drive a terminal, hide what
// follows them or upset a program that reads an exported file. Wherever
// such text is shown or written for people, each is replaced by <XX>, its
// code in hexadecimal, the way the clock simulator shows bytes that are not
// text; every other character stays.
class ControlCharacters
{
public:
    ControlCharacters() = delete;

    static QString escaped(const QString &text);
    // Each of the cells (of a CSV line, a table's row).
    static QStringList escaped(const QStringList &cells);
};
