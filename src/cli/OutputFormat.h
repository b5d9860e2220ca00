#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class QTextStream;

// --format text|csv|json of the commands that print a table (status,
// history): text in columns for a person, CSV (";", the list export's
// quoting, the header first) and a JSON array of objects named by the header
// for scripts.
class OutputFormat
{
public:
    enum class Kind
    {
        Text,
        Csv,
        Json,
    };

    OutputFormat() = delete;

    static void setUp(QCommandLineParser &parser);
    static Result<Kind> from(const QCommandLineParser &parser);

    // The header and the rows, in the format.
    static void write(QTextStream &out, Kind kind, const QStringList &header, const QList<QStringList> &rows);
};
