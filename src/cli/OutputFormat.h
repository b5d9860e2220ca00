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
// for scripts. Text and CSV show a cell's control characters escaped
// ("<1B>"), so that a line stays one line and nothing reaches a terminal as
// a command; JSON escapes them as JSON does. In JSON a number column holds
// numbers, and an empty cell of a number or optional column is null.
//
// A table is written row by row as it is read (Table), so that printing
// ten million attempts costs no more memory than printing ten. The text
// format's columns are as wide as their widest cell: it takes a first pass
// (measure()) over the same rows before the one that prints.
class OutputFormat
{
public:
    enum class Kind
    {
        Text,
        Csv,
        Json,
        Prometheus,
        Nagios,
        Ics, // an iCalendar file, by the commands that list times
    };

    struct Column
    {
        enum class Type
        {
            Text, // always a string, "" included
            Optional, // a string; empty means there is none: null in JSON
            Number, // a whole number; empty means there is none: null in JSON
        };
        QString name;
        Type type = Type::Text;
    };

    // Writes one table: begin(), add() for every row, end().
    class Table
    {
    public:
        Table(QTextStream &out, Kind kind, QList<Column> columns);

        // The text format needs every row measured before the first is
        // printed; the other formats print at once.
        [[nodiscard]] bool needsMeasuring() const { return m_kind == Kind::Text; }
        void measure(const QStringList &row);

        void begin();
        void add(const QStringList &row);
        void end();

    private:
        void writeJsonObject(const QStringList &row);

        QTextStream &m_out;
        Kind m_kind;
        QList<Column> m_columns;
        QList<qsizetype> m_widths;
        QStringList m_jsonKeys;
        QString m_line; // one row's text, its room kept from row to row
        qint64 m_rows = 0;
    };

    OutputFormat() = delete;

    // Adds --format; `extra` names the formats beyond text, csv and json
    // that the command has (status: prometheus, nagios).
    static void setUp(QCommandLineParser &parser, const QList<Kind> &extra = {});
    static Result<Kind> from(const QCommandLineParser &parser, const QList<Kind> &extra = {});

    // The header and the rows, in the format (text, csv or json).
    static void write(QTextStream &out, Kind kind, const QList<Column> &columns,
                      const QList<QStringList> &rows);

    // A text as a JSON string, quotes included.
    static QString jsonString(const QString &text);
};
