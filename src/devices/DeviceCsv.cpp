#include "devices/DeviceCsv.h"

#include "devices/AddressRange.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

namespace {

constexpr char16_t kQuote = u'"';
// What an import recognises as the header's separator: the two a
// spreadsheet writes for "CSV", and the tab of its "text" export.
constexpr char16_t kImportSeparators[] = {u';', u',', u'\t'};

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString DeviceCsv::quoted(const QString &field, QChar separator)
{
    const bool needsQuotes =
        field.contains(separator) || field.contains(kQuote) || field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString text = field;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return kQuote + text + kQuote;
}

QString DeviceCsv::line(const QStringList &fields, QChar separator)
{
    QStringList quotedFields;
    quotedFields.reserve(fields.size());
    for (const QString &field : fields)
        quotedFields.append(quoted(field, separator));
    return quotedFields.join(separator);
}

namespace {

// Reads the file one row at a time, counting the file's lines so that each
// row knows the line it starts on. Line breaks are those of text files (CR
// LF, a lone CR, a lone LF); inside quotes they belong to the field.
class RowReader
{
public:
    RowReader(const QString &text, QChar separator) : m_text(text), m_separator(separator) { }

    struct Row
    {
        int line = 0;
        QStringList fields;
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
                while (m_pos < m_text.size() && m_text.at(m_pos) != m_separator &&
                       !isLineBreak(m_text.at(m_pos)))
                    field += m_text.at(m_pos++);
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

    // After an unterminated quote nothing more can be told apart.
    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }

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
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == kQuote) {
                    field += kQuote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return m_pos >= m_text.size() || m_text.at(m_pos) == m_separator ||
                    isLineBreak(m_text.at(m_pos));
            }
            if (isLineBreak(c)) {
                const qsizetype start = m_pos;
                skipLineBreak();
                field += m_text.sliced(start, m_pos - start);
                continue;
            }
            field += c;
            ++m_pos;
        }
    }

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
    qsizetype m_pos = 0;
    int m_line = 1;
};

QString withDetail(const TextTable &texts, int entry, const QString &detail)
{
    return texts.entry(entry) + QStringLiteral(": ") + detail;
}

QString inQuotes(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool DeviceCsv::isExportSeparator(QChar separator)
{
    return separator == u';' || separator == u',';
}

Result<QByteArray> DeviceCsv::toBytes(const DeviceList &list, QChar separator)
{
    QString text;
    for (int c = 0; c < DeviceList::kColumns; ++c) {
        if (c > 0)
            text += separator;
        text += QLatin1String(kHeader[c]);
    }
    text += QLatin1String("\r\n");
    if (list.hasRecords()) {
        for (int row = 1; row < list.rows(); ++row) {
            for (int c = 0; c < DeviceList::kColumns; ++c) {
                if (c > 0)
                    text += separator;
                text += quoted(list.cell(c, row), separator);
            }
            text += QLatin1String("\r\n");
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

DeviceCsv::Import DeviceCsv::parse(const QByteArray &bytes, const TextTable &texts)
{
    Import result;
    const auto decoded = TextCodec::decode(bytes);
    if (!decoded) {
        result.problems.append({1, decoded.error().message});
        return result;
    }
    const QString &text = decoded->text;

    // The separator is the first of the known ones on the header line.
    QChar separator;
    for (qsizetype i = 0; i < text.size() && !isLineBreak(text.at(i)) && separator.isNull(); ++i) {
        for (char16_t candidate : kImportSeparators) {
            if (text.at(i) == candidate)
                separator = candidate;
        }
    }
    const Problem badHeader {1, texts.entry(CsvBadHeader)};
    if (separator.isNull()) {
        result.problems.append(badHeader);
        return result;
    }

    RowReader reader(text, separator);
    RowReader::Row row;
    bool headerOk =
        reader.next(row) && !row.badQuotes && row.line == 1 && row.fields.size() == DeviceList::kColumns;
    for (int c = 0; headerOk && c < DeviceList::kColumns; ++c)
        headerOk = row.fields.at(c).trimmed().compare(QLatin1String(kHeader[c]), Qt::CaseInsensitive) == 0;
    // Without the header nothing says which column is which.
    if (!headerOk) {
        result.problems.append(badHeader);
        return result;
    }

    while (reader.next(row)) {
        if (row.badQuotes) {
            result.problems.append({row.line, texts.entry(CsvBadQuotes)});
            continue;
        }
        if (row.fields.size() != DeviceList::kColumns) {
            result.problems.append(
                {row.line, withDetail(texts, CsvFieldCount, QString::number(row.fields.size()))});
            continue;
        }
        const QString &address = row.fields.at(DeviceList::AddressColumn);
        const auto range = AddressRange::parse(address);
        if (address.isEmpty())
            result.problems.append({row.line, withDetail(texts, BadAddress, inQuotes(address))});
        else if (!range)
            result.problems.append(
                {row.line,
                 withDetail(texts, BadAddress,
                            inQuotes(address) + QLatin1Char(' ') + range.error().message)});
        const QString &profile = row.fields.at(DeviceList::ProfileColumn);
        if (texts.profileNumber(profile) == 0)
            result.problems.append({row.line, withDetail(texts, UnknownProfile, inQuotes(profile))});

        DeviceList::Cells cells;
        for (int c = 0; c < DeviceList::kColumns; ++c)
            cells.at(c) = row.fields.at(c);
        result.records.append(cells);
    }
    if (!result.problems.isEmpty())
        result.records.clear();
    return result;
}

Result<DeviceCsv::Import> DeviceCsv::read(const QString &path, const TextTable &texts)
{
    const auto bytes = RegularFile::readAll(path, kMaxFileBytes);
    if (!bytes)
        return bytes.error();
    return parse(*bytes, texts);
}

QString DeviceCsv::describe(const Problem &problem, const TextTable &texts)
{
    return texts.entry(CsvLine) + QLatin1Char(' ') + QString::number(problem.line) + QStringLiteral(": ") +
        problem.reason;
}

QString DeviceCsv::describeAll(const QList<Problem> &problems, const TextTable &texts, qsizetype maxLines)
{
    QString text = texts.entry(ImportRefused);
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (maxLines >= 0 && i >= maxLines) {
            text += QStringLiteral("\n...");
            break;
        }
        text += u'\n' + describe(problems.at(i), texts);
    }
    return text;
}
