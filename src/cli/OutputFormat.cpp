#include "cli/OutputFormat.h"

#include "cli/ConsoleText.h"
#include "devices/DeviceCsv.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>

namespace {
const QString kFormatOption = QStringLiteral("format");
} // namespace

void OutputFormat::setUp(QCommandLineParser &parser)
{
    parser.addOption({kFormatOption, QStringLiteral("text, csv or json"), QStringLiteral("FORMAT")});
}

Result<OutputFormat::Kind> OutputFormat::from(const QCommandLineParser &parser)
{
    if (!parser.isSet(kFormatOption))
        return Kind::Text;
    const QString value = parser.value(kFormatOption);
    if (value == QLatin1String("text"))
        return Kind::Text;
    if (value == QLatin1String("csv"))
        return Kind::Csv;
    if (value == QLatin1String("json"))
        return Kind::Json;
    return Error {QStringLiteral("--format must be text, csv or json, not %1").arg(value)};
}

void OutputFormat::write(QTextStream &out, Kind kind, const QStringList &header,
                         const QList<QStringList> &rows)
{
    switch (kind) {
    case Kind::Csv:
        out << DeviceCsv::line(header) << '\n';
        for (const QStringList &row : rows)
            out << DeviceCsv::line(row) << '\n';
        return;
    case Kind::Json: {
        QJsonArray array;
        for (const QStringList &row : rows) {
            QJsonObject object;
            for (qsizetype c = 0; c < header.size() && c < row.size(); ++c)
                object.insert(header.at(c), row.at(c));
            array.append(object);
        }
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return;
    }
    case Kind::Text:
        break;
    }
    // Columns as wide as their widest cell; a cell's control characters
    // shown escaped, so that a line stays one line.
    QList<QStringList> shown {header};
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << ConsoleText::escaped(cell);
        shown << cells;
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &row : shown) {
        for (qsizetype c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    }
    for (const QStringList &row : shown) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c + 1 < row.size())
                line += row.at(c).leftJustified(widths.at(c) + 2);
            else
                line += row.at(c);
        }
        out << line << '\n';
    }
}
