/*
 * Chooses an output format from the command line and writes a table in it row by row. setUp() and
 * from() need the same `extra` list, because the help text is made from it in one and the accepted
 * values in the other. write() shows the order a Table needs: the rows through measure() when
 * needsMeasuring() says so, then begin(), add() for each row and end(). The column widths and the
 * row count live in the Table between these calls.
 */
#include "cli/OutputFormat.h"

#include "cli/ConsoleText.h"
#include "platform/ControlCharacters.h"
#include "platform/CsvText.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <utility>

namespace {

const QString kFormatOption = QStringLiteral("format");

// The one source of the format names: the help, the parsing and the error text all use it, so they
// cannot drift apart. Ics leaves the switch and takes the return below it, which also gives the
// function a result on every path.
QString nameOf(OutputFormat::Kind kind)
{
    switch (kind) {
    case OutputFormat::Kind::Text:
        return QStringLiteral("text");
    case OutputFormat::Kind::Csv:
        return QStringLiteral("csv");
    case OutputFormat::Kind::Json:
        return QStringLiteral("json");
    case OutputFormat::Kind::Prometheus:
        return QStringLiteral("prometheus");
    case OutputFormat::Kind::Nagios:
        return QStringLiteral("nagios");
    case OutputFormat::Kind::Ics:
        break;
    }
    return QStringLiteral("ics");
}

// The order here is the order in which the help and the error message list the names.
QList<OutputFormat::Kind> kindsWith(const QList<OutputFormat::Kind> &extra)
{
    return QList<OutputFormat::Kind> {OutputFormat::Kind::Text, OutputFormat::Kind::Csv,
                                      OutputFormat::Kind::Json} +
        extra;
}

QStringList namesOf(const QList<OutputFormat::Kind> &kinds)
{
    QStringList names;
    for (const OutputFormat::Kind kind : kinds)
        names << nameOf(kind);
    return names;
}

// "a, b or c".
QString either(const QStringList &names)
{
    // Handles one name and none, for which last() below would have no element to return. Three
    // names give "text, csv or json".
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.last();
}

// What JSON takes as a number as it stands: digits, a minus before them.
bool isWholeNumber(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.mid(1);
    // A minus alone is empty by now and is refused. JSON allows no leading zeros, so "007" is no
    // number here, while "0" and "-12" are.
    if (text.isEmpty() || (text.size() > 1 && text.front() == u'0'))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

constexpr int kHexadecimal = 16;
constexpr int kJsonEscapeDigits = 4;
constexpr char16_t kFirstPrintable = 0x20;

} // namespace

void OutputFormat::setUp(QCommandLineParser &parser, const QList<Kind> &extra)
{
    parser.addOption({kFormatOption, either(namesOf(kindsWith(extra))), QStringLiteral("FORMAT")});
}

Result<OutputFormat::Kind> OutputFormat::from(const QCommandLineParser &parser, const QList<Kind> &extra)
{
    if (!parser.isSet(kFormatOption))
        return Kind::Text;
    const QString value = parser.value(kFormatOption);
    const QList<Kind> kinds = kindsWith(extra);
    for (const Kind kind : kinds) {
        // The match is exact, case included: "CSV" is refused.
        if (value == nameOf(kind))
            return kind;
    }
    return Error {QStringLiteral("--format must be %1, not %2").arg(either(namesOf(kinds)), value)};
}

void OutputFormat::write(QTextStream &out, Kind kind, const QList<Column> &columns,
                         const QList<QStringList> &rows)
{
    Table table(out, kind, columns);
    // The extra pass is possible here because all the rows are in memory. A caller that streams
    // its rows has to read them twice for the text format.
    if (table.needsMeasuring()) {
        for (const QStringList &row : rows)
            table.measure(row);
    }
    table.begin();
    for (const QStringList &row : rows)
        table.add(row);
    table.end();
}

namespace {

// Whether a character must be escaped in a JSON string: the quote, the
// backslash, the control characters, and the two line separators that some
// JavaScript readers take for a line's end.
bool needsJsonEscape(char16_t c)
{
    return c == u'"' || c == u'\\' || c < kFirstPrintable || c == 0x7F || c == 0x2028 || c == 0x2029;
}

void appendJsonString(QString &out, const QString &text)
{
    out += u'"';
    // Most texts need no escape: appended whole.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return needsJsonEscape(c.unicode()); })) {
        out += text;
        out += u'"';
        return;
    }
    // Goes by UTF-16 units. Both halves of a surrogate pair reach the default case and are copied
    // unchanged, so the character survives.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (needsJsonEscape(c.unicode()))
                out += QStringLiteral("\\u%1").arg(c.unicode(), kJsonEscapeDigits, kHexadecimal,
                                                   QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

} // namespace

QString OutputFormat::jsonString(const QString &text)
{
    QString quoted;
    appendJsonString(quoted, text);
    return quoted;
}

// The widths are sized from m_columns, not from the parameter, which has been moved from by then.
// This relies on m_columns being declared before m_widths.
OutputFormat::Table::Table(QTextStream &out, Kind kind, QList<Column> columns)
    : m_out(out), m_kind(kind), m_columns(std::move(columns)), m_widths(m_columns.size(), 0)
{
    // The header is a row too, so no column may be narrower than its name.
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        m_widths[c] = m_columns.at(c).name.size();
}

void OutputFormat::Table::measure(const QStringList &row)
{
    // The escaped form is measured because it is longer than the raw cell where something is
    // escaped. Cells beyond the last column are ignored.
    for (qsizetype c = 0; c < row.size() && c < m_widths.size(); ++c)
        m_widths[c] = std::max(m_widths[c], ConsoleText::escaped(row.at(c)).size());
}

void OutputFormat::Table::begin()
{
    QStringList names;
    for (const Column &column : std::as_const(m_columns))
        names << column.name;
    switch (m_kind) {
    case Kind::Csv:
        m_out << CsvText::row(names);
        return;
    case Kind::Json:
        m_out << '[';
        return;
    default:
        break;
    }
    // The header goes through add() to be padded like the rows, which is why measuring must be
    // finished before begin(). add() counts it as a row, so the count is set back.
    add(names);
    m_rows = 0;
}

void OutputFormat::Table::add(const QStringList &row)
{
    switch (m_kind) {
    case Kind::Csv:
        m_out << CsvText::row(ControlCharacters::escaped(row));
        break;
    case Kind::Json:
        writeJsonObject(row);
        break;
    default: {
        // Columns as wide as their widest cell, the last one as it is.
        const QStringList cells = ControlCharacters::escaped(row);
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Two spaces part the columns: with a width of 5, a cell is filled up to 7 characters.
            // leftJustified() does not cut, so a cell that was never measured only pushes the rest
            // of its line to the right.
            if (c + 1 < cells.size())
                line += cells.at(c).leftJustified(m_widths.value(c) + 2);
            else
                line += cells.at(c);
        }
        m_out << line << '\n';
    }
    }
    ++m_rows;
}

void OutputFormat::Table::writeJsonObject(const QStringList &row)
{
    // Indented as Qt's JSON writer indents, one field a line. Each field's
    // start ("name": ) is made once for the table.
    if (m_jsonKeys.isEmpty()) {
        for (const Column &column : std::as_const(m_columns))
            m_jsonKeys.append(QLatin1String("        ") + jsonString(column.name) + QLatin1String(": "));
    }
    m_line.clear();
    // The comma is written before each object but the first, so a row needs no knowledge of
    // whether another follows.
    m_line += m_rows == 0 ? QLatin1String("\n    {\n") : QLatin1String(",\n    {\n");
    // A row shorter than the header yields an object without the last fields, and surplus cells
    // are dropped.
    const qsizetype fields = std::min(m_columns.size(), row.size());
    for (qsizetype c = 0; c < fields; ++c) {
        const Column &column = m_columns.at(c);
        const QString &cell = row.at(c);
        m_line += m_jsonKeys.at(c);
        // Emptiness is tested first, because an empty cell is no whole number either and would end
        // up as "". A number cell that is not a whole number, such as "1.5", is written as a
        // string, so the output stays valid JSON.
        if (column.type != Column::Type::Text && cell.isEmpty())
            m_line += QLatin1String("null");
        else if (column.type == Column::Type::Number && isWholeNumber(cell))
            m_line += cell;
        else
            appendJsonString(m_line, cell);
        m_line += c + 1 < fields ? QLatin1String(",\n") : QLatin1String("\n");
    }
    m_line += QLatin1String("    }");
    m_out << m_line;
}

void OutputFormat::Table::end()
{
    // Without rows the output is the opening bracket, a line break and the closing bracket: still
    // a valid, empty array.
    if (m_kind == Kind::Json)
        m_out << "\n]\n";
}
