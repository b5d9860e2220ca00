/*
 * Each field of a row first gets its formula mark and then its quotes, so a reader undoes them the
 * other way round: quotes off, then fromText().
 */
#include "platform/CsvText.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kFormulaStarts[] = {u'=', u'+', u'-', u'@', u'\t', u'\r'};
constexpr char16_t kTextMark = u'\'';

// After any text marks, a character that starts a formula.
bool looksLikeFormula(QStringView cell)
{
    // Marks are skipped so that '=1 counts as a formula as well: asText() makes it ''=1 and
    // fromText() gives '=1 back. Otherwise it would be written unchanged and read back as =1.
    qsizetype i = 0;
    while (i < cell.size() && cell.at(i) == kTextMark)
        ++i;
    return i < cell.size() &&
        std::find(std::begin(kFormulaStarts), std::end(kFormulaStarts), cell.at(i).unicode()) !=
        std::end(kFormulaStarts);
}

} // namespace

QString CsvText::quoted(const QString &field, QChar separator)
{
    const bool needsQuotes =
        field.contains(separator) || field.contains(kQuote) || field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString text = field;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return kQuote + text + kQuote;
}

QString CsvText::row(const QStringList &fields, QChar separator)
{
    QStringList quotedFields;
    quotedFields.reserve(fields.size());
    for (const QString &field : fields)
        quotedFields.append(quoted(asText(field), separator));
    return quotedFields.join(separator) + QLatin1String(kLineEnd);
}

QString CsvText::asText(const QString &cell)
{
    return looksLikeFormula(cell) ? kTextMark + cell : cell;
}

QString CsvText::fromText(const QString &cell)
{
    // The mark in 'abc is the cell's own, since asText() adds none there, so it stays.
    return cell.startsWith(kTextMark) && looksLikeFormula(cell) ? cell.mid(1) : cell;
}
