#include "devices/DeviceCsv.h"

#include "platform/CsvText.h"

#include "devices/AddressRange.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t kQuote = u'"';
// What an import recognises as the header's separator: the two a
// spreadsheet writes for "CSV", and the tab of its "text" export.
constexpr char16_t kImportSeparators[] = {u';', u',', u'\t'};
// What a spreadsheet reads as the start of a formula, and the mark that
// makes it show a cell as text instead.
// A first line that names the separator, as spreadsheets write it.
const QString kSeparatorLine = QStringLiteral("sep=");
constexpr int kCodePointDigits = 4;
constexpr int kHexadecimal = 16;

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isImportSeparator(QChar c)
{
    return std::find(std::begin(kImportSeparators), std::end(kImportSeparators), c.unicode()) !=
        std::end(kImportSeparators);
}

// "1" marks a clock, empty or "0" leaves it unmarked; a spreadsheet's "x"
// or "TRUE" could mean either, so it is refused rather than guessed.
bool isMarkText(const QString &mark)
{
    return mark.isEmpty() || mark == QLatin1String("0") || mark == QLatin1String("1");
}

} // namespace

namespace {

// Reads the file one row at a time, counting the file's lines so that each
// row knows the line it starts on. Line breaks are those of text files (CR
// LF, a lone CR, a lone LF); inside quotes they belong to the field.
class RowReader
{
public:
    RowReader(const QString &text, QChar separator, qsizetype start, int line)
        : m_text(text), m_separator(separator), m_pos(start), m_line(line)
    { }

    struct Row
    {
        int line = 0;
        QStringList fields;
        // When set, `fields` holds just the fields before the faulty one.
        bool badQuotes = false;
    };

    // Skips empty lines; false at the end of the text.
    bool next(Row &row)
    {
        while (m_pos < m_text.size() && isLineBreak(m_text.at(m_pos)))
            skipLineBreak();
        if (m_pos >= m_text.size())
            return false;
        row = Row {m_line, {}, false};
        for (;;) {
            QString field;
            if (m_pos < m_text.size() && m_text.at(m_pos) == kQuote) {
                if (!readQuoted(field)) {
                    row.badQuotes = true;
                    skipRestOfLine();
                    return true;
                }
            } else {
                const qsizetype start = m_pos;
                while (m_pos < m_text.size() && m_text.at(m_pos) != m_separator &&
                       !isLineBreak(m_text.at(m_pos)))
                    ++m_pos;
                field = m_text.sliced(start, m_pos - start);
            }
            row.fields.append(field);
            // A separator at the end of the line is followed by one more,
            // empty field.
            if (m_pos < m_text.size() && m_text.at(m_pos) == m_separator) {
                ++m_pos;
                continue;
            }
            break;
        }
        if (m_pos < m_text.size())
            skipLineBreak();
        return true;
    }

private:
    // From the opening quote to the closing one, which must end the field.
    bool readQuoted(QString &field)
    {
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                return false;
            const QChar c = m_text.at(m_pos);
            if (c == kQuote) {
                // Two quotes in a row stand for one. This is tested before the closing quote: in
                // "a""b" the pair after a yields a single quote and the field goes on to b.
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == kQuote) {
                    field += kQuote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                // Only a separator, a line break or the end of the text may follow, so "a"b is
                // refused.
                return m_pos >= m_text.size() || m_text.at(m_pos) == m_separator ||
                    isLineBreak(m_text.at(m_pos));
            }
            if (isLineBreak(c)) {
                // The break is copied exactly as the file has it, CR LF included, while
                // skipLineBreak() counts the line.
                const qsizetype start = m_pos;
                skipLineBreak();
                field += m_text.sliced(start, m_pos - start);
                continue;
            }
            field += c;
            ++m_pos;
        }
    }

    // m_pos must be on a line break. CR LF is passed as one break and counts as one line.
    void skipLineBreak()
    {
        if (m_text.at(m_pos) == u'\r' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    void skipRestOfLine()
    {
        while (m_pos < m_text.size() && !isLineBreak(m_text.at(m_pos)))
            ++m_pos;
        if (m_pos < m_text.size())
            skipLineBreak();
    }

    const QString &m_text;
    QChar m_separator;
    // Index of the next unread character.
    qsizetype m_pos = 0;
    int m_line = 1;
};

// Where the header starts and what separates its fields: the separator a
// first line "sep=X" names, or else the first known one on the first line.
struct Layout
{
    QChar separator;
    qsizetype headerStart = 0;
    int headerLine = 1;
};

Layout findLayout(const QString &text)
{
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && !isLineBreak(text.at(lineEnd)))
        ++lineEnd;
    const QStringView firstLine = QStringView(text).left(lineEnd);
    Layout layout;
    if (firstLine.size() == kSeparatorLine.size() + 1 &&
        firstLine.startsWith(kSeparatorLine, Qt::CaseInsensitive) && !isLineBreak(firstLine.back())) {
        layout.separator = firstLine.back();
        layout.headerStart = lineEnd;
        if (layout.headerStart < text.size() && text.at(layout.headerStart) == u'\r')
            ++layout.headerStart;
        if (layout.headerStart < text.size() && text.at(layout.headerStart) == u'\n')
            ++layout.headerStart;
        layout.headerLine = 2;
        return layout;
    }
    const auto *const found = std::find_if(firstLine.begin(), firstLine.end(), isImportSeparator);
    if (found != firstLine.end())
        layout.separator = *found;
    return layout;
}

// Spreadsheets write every column of the sheet's used range: the empty ones
// after the status are no part of the row.
void dropTrailingEmpty(QStringList &fields)
{
    while (fields.size() > DeviceList::kColumns && fields.last().isEmpty())
        fields.removeLast();
}

bool allEmpty(const QStringList &fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString &field) { return field.isEmpty(); });
}

QString shortened(const QString &text)
{
    if (text.size() <= DeviceCsv::kMaxQuotedLength)
        return text;
    qsizetype cut = DeviceCsv::kMaxQuotedLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}

QString inQuotes(const QString &text)
{
    return QLatin1Char('"') + shortened(text) + QLatin1Char('"');
}

// A reason from elsewhere that may quote a whole cell, between ' or ": each
// quoted part is cut as inQuotes() cuts a cell, and the whole reason too, in
// case a cell full of quotes leaves only short parts.
QString shortenedReason(const QString &reason)
{
    QString text;
    qsizetype i = 0;
    while (i < reason.size()) {
        const QChar c = reason.at(i);
        text += c;
        ++i;
        if (c != u'\'' && c != u'"')
            continue;
        const qsizetype close = reason.indexOf(c, i);
        if (close < 0)
            continue;
        text += shortened(reason.sliced(i, close - i)) + c;
        i = close + 1;
    }
    constexpr qsizetype kMaxReasonLength = 4 * DeviceCsv::kMaxQuotedLength;
    if (text.size() > kMaxReasonLength)
        text = text.left(kMaxReasonLength) + QStringLiteral("…");
    return text;
}

QString withDetail(const TextTable &texts, int entry, const QString &detail)
{
    return texts.entry(entry) + QStringLiteral(": ") + detail;
}

QString codePoint(const QString &text, qsizetype at)
{
    const char32_t point = text.at(at).isHighSurrogate() && at + 1 < text.size()
        ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
        : text.at(at).unicode();
    return QStringLiteral("U+%1").arg(
        QString::number(point, kHexadecimal).toUpper().rightJustified(kCodePointDigits, QLatin1Char('0')));
}

// Collects the problems of one import: the first ones with their reasons,
// the rest only counted, so that a reason is only worded when it is kept.
class Problems
{
public:
    explicit Problems(DeviceCsv::Import &import) : m_import(import) { }

    template<typename Reason> void add(int line, Reason reason)
    {
        if (m_import.problems.size() < DeviceCsv::kMaxListedProblems)
            m_import.problems.append({line, reason()});
        else
            ++m_import.unlistedProblems;
    }

private:
    DeviceCsv::Import &m_import;
};

} // namespace

bool DeviceCsv::isExportSeparator(QChar separator)
{
    return separator == u';' || separator == u',';
}

Result<QByteArray> DeviceCsv::toBytes(const DeviceList &list, QChar separator)
{
    QStringList header;
    for (const char *name : kHeader)
        header.append(QLatin1String(name));
    QString text = CsvText::row(header, separator);
    if (list.hasRecords()) {
        for (int row = 1; row < list.rows(); ++row) {
            QStringList cells;
            for (int c = 0; c < DeviceList::kColumns; ++c) {
                QString cell = list.cell(c, row);
                // Any other mark text means unmarked, as the list reads it,
                // and would not be taken back.
                if (c == DeviceList::MarkColumn && !isMarkText(cell))
                    cell.clear();
                cells.append(cell);
            }
            text += CsvText::row(cells, separator);
        }
    }
    return TextCodec::encode(text, TextEncoding::Utf8);
}

Result<void> DeviceCsv::write(const QString &path, const DeviceList &list, QChar separator)
{
    const auto bytes = toBytes(list, separator);
    if (!bytes)
        return bytes.error();
    return AtomicFile::write(path, *bytes);
}

DeviceCsv::Import DeviceCsv::parse(const QByteArray &bytes, const TextTable &texts, TextEncoding listEncoding)
{
    Import result;
    Problems problems(result);
    const auto decoded = TextCodec::decodePreferringUtf8(bytes);
    if (!decoded) {
        problems.add(1, [&] { return decoded.error().message; });
        return result;
    }
    const QString &text = decoded->text;
    if (text.trimmed().isEmpty()) {
        problems.add(1, [&] { return texts.entry(CsvEmptyFile); });
        return result;
    }

    const Layout layout = findLayout(text);
    RowReader reader(text, layout.separator.isNull() ? QChar(kImportSeparators[0]) : layout.separator,
                     layout.headerStart, layout.headerLine);
    RowReader::Row row;
    if (!reader.next(row)) {
        problems.add(layout.headerLine, [&] { return texts.entry(CsvEmptyFile); });
        return result;
    }
    dropTrailingEmpty(row.fields);
    bool headerOk = !row.badQuotes && row.fields.size() == DeviceList::kColumns;
    bool namesAny = false;
    for (qsizetype c = 0; c < row.fields.size(); ++c) {
        const QString name = row.fields.at(c).trimmed();
        const bool inPlace =
            c < DeviceList::kColumns && name.compare(QLatin1String(kHeader[c]), Qt::CaseInsensitive) == 0;
        headerOk = headerOk && inPlace;
        for (const char *known : kHeader)
            namesAny = namesAny || name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    }
    // Without the header nothing says which column is which. A header that
    // names columns but not the five in order is told apart from a file
    // without one.
    if (!headerOk) {
        if (row.line != layout.headerLine || !namesAny || layout.separator.isNull())
            problems.add(layout.headerLine, [&] { return texts.entry(CsvBadHeader); });
        else
            problems.add(row.line, [&] {
                return withDetail(texts, CsvHeaderColumns, inQuotes(row.fields.join(layout.separator)));
            });
        return result;
    }

    while (reader.next(row)) {
        if (row.badQuotes) {
            problems.add(row.line, [&] { return texts.entry(CsvBadQuotes); });
            continue;
        }
        const qsizetype fieldCount = row.fields.size();
        dropTrailingEmpty(row.fields);
        if (allEmpty(row.fields))
            continue;
        if (row.fields.size() != DeviceList::kColumns) {
            problems.add(row.line,
                         [&] { return withDetail(texts, CsvFieldCount, QString::number(fieldCount)); });
            continue;
        }
        DeviceList::Cells cells;
        for (int c = 0; c < DeviceList::kColumns; ++c)
            cells.at(c) = CsvText::fromText(row.fields.at(c));

        const QString &mark = cells.at(DeviceList::MarkColumn);
        if (!isMarkText(mark))
            problems.add(row.line, [&] { return withDetail(texts, CsvBadMark, inQuotes(mark)); });

        const QString &address = cells.at(DeviceList::AddressColumn);
        if (address.isEmpty()) {
            problems.add(row.line, [&] { return withDetail(texts, BadAddress, inQuotes(address)); });
        } else if (const auto range = AddressRange::parse(address); !range) {
            problems.add(row.line, [&] {
                return withDetail(texts, BadAddress,
                                  inQuotes(address) + QLatin1Char(' ') +
                                      shortenedReason(range.error().message));
            });
        }
        const QString &profile = cells.at(DeviceList::ProfileColumn);
        if (texts.profileNumber(profile) == 0)
            problems.add(row.line, [&] { return withDetail(texts, UnknownProfile, inQuotes(profile)); });

        for (const QString &cell : cells) {
            const qsizetype at = TextCodec::firstUnencodable(cell, listEncoding);
            if (at < 0)
                continue;
            problems.add(row.line, [&] {
                const qsizetype length = cell.at(at).isHighSurrogate() && at + 1 < cell.size() ? 2 : 1;
                return withDetail(
                    texts, CsvNotInCodePage,
                    QStringLiteral("\"%1\" (%2)").arg(cell.mid(at, length), codePoint(cell, at)));
            });
            break;
        }

        // Records only matter while the file has no problem: a file of bad
        // rows keeps none of them.
        if (!result.hasProblems())
            result.records.append(cells);
    }
    if (result.hasProblems())
        result.records.clear();
    return result;
}

Result<DeviceCsv::Import> DeviceCsv::read(const QString &path, const TextTable &texts,
                                          TextEncoding listEncoding)
{
    const auto bytes = RegularFile::readAll(path, kMaxFileBytes);
    if (!bytes)
        return bytes.error();
    return parse(*bytes, texts, listEncoding);
}

QString DeviceCsv::describe(const Problem &problem, const TextTable &texts)
{
    return texts.entry(CsvLine) + QLatin1Char(' ') + QString::number(problem.line) + QStringLiteral(": ") +
        problem.reason;
}

QStringList DeviceCsv::describeEach(const Import &import, const TextTable &texts, qsizetype maxLines)
{
    QStringList lines;
    const qsizetype listed =
        maxLines < 0 ? import.problems.size() : std::min(maxLines, import.problems.size());
    for (qsizetype i = 0; i < listed; ++i)
        lines << describe(import.problems.at(i), texts);
    const qsizetype rest = import.problems.size() - listed + import.unlistedProblems;
    if (rest > 0)
        lines << withDetail(texts, CsvMoreProblems, QString::number(rest));
    return lines;
}

QString DeviceCsv::describeAll(const Import &import, const TextTable &texts, qsizetype maxLines)
{
    return (QStringList {texts.entry(ImportRefused)} + describeEach(import, texts, maxLines)).join(u'\n');
}
