#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The one way the program writes CSV, for files and for the command line
// alike: a field in double quotes when it holds the separator, a quote or a
// line break (a quote inside doubled); a cell that a spreadsheet would take
// for a formula (one beginning with "=", "+", "-", "@", a tab or a CR) after
// a single quote, the mark that makes a spreadsheet show it as text; every
// row ended by CR LF, as RFC 4180 and spreadsheets have it.
class CsvText
{
public:
    CsvText() = delete;

    static constexpr char16_t kDefaultSeparator = u';';
    static constexpr const char *kLineEnd = "\r\n";

    // A field as the file holds it: in quotes when it needs them.
    static QString quoted(const QString &field, QChar separator = kDefaultSeparator);
    // A row's fields, each after the formula mark when it needs one and
    // quoted, between separators, and the line end.
    static QString row(const QStringList &fields, QChar separator = kDefaultSeparator);

    // The formula mark put before a cell that needs it, and taken off again
    // by a reader: exactly the inverse, whatever marks the cell itself
    // begins with.
    static QString asText(const QString &cell);
    static QString fromText(const QString &cell);
};
