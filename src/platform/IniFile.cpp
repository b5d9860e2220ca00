#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/ByteOrderMark.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformText.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "platform/TextEncoding.h"
#include "platform/Wording.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file: where its bytes lie and what they say. The line's
// content is [begin, end); its break, if any, is [end, next).
struct RawLine
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    QString text;
};

struct RawFile
{
    TextEncoding encoding = TextEncoding::Ansi;
    qsizetype markSize = 0;
    // Where the text ends: a UTF-16 file cut to an odd length ends in half a
    // character, which belongs to no line and stays last when text is added.
    qsizetype textEnd = 0;
    QList<RawLine> lines;
};

// What one line means to an INI reader.
struct ParsedLine
{
    enum Kind
    {
        Other,
        SectionHeader,
        KeyValue,
    };
    Kind kind = Other;
    QString name;
    QString value;
    qsizetype valueStart = 0; // index in the line's text where the value begins
};

ParsedLine parseLine(const QString &text)
{
    ParsedLine parsed;
    const QString trimmed = trimBlanks(text);
    if (trimmed.isEmpty())
        return parsed;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            parsed.kind = ParsedLine::SectionHeader;
            parsed.name = trimBlanks(QStringView(trimmed).sliced(1, close - 1));
            return parsed;
        }
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return parsed;
    parsed.name = trimBlanks(QStringView(text).left(equals));
    if (parsed.name.isEmpty())
        return parsed;
    parsed.kind = ParsedLine::KeyValue;
    parsed.valueStart = equals + 1;
    while (parsed.valueStart < text.size() && isBlank(text.at(parsed.valueStart)))
        ++parsed.valueStart;
    parsed.value = trimBlanks(QStringView(text).sliced(equals + 1));
    return parsed;
}

// The value as a profile-string reader returns it.
QString readerValue(const QString &raw)
{
    QString value = raw;
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    if (value.size() > IniFile::kMaxValueLength)
        value.truncate(IniFile::kMaxValueLength);
    return value;
}

// Splits the bytes into lines without decoding the breaks away, so that a
// write can put back every byte it did not mean to change. Each line is
// decoded on its own; CR LF, a lone CR and a lone LF each end a line.
Result<RawFile> scan(const QByteArray &bytes)
{
    RawFile file;
    const ByteOrderMark::Found mark = ByteOrderMark::detect(bytes);
    file.encoding = mark.encoding;
    file.markSize = mark.size;
    const bool wide = file.encoding == TextEncoding::Utf16LE || file.encoding == TextEncoding::Utf16BE;
    const qsizetype unit = wide ? 2 : 1;
    const auto unitAt = [&](qsizetype i) -> char16_t {
        if (!wide)
            return static_cast<unsigned char>(bytes.at(i));
        const auto first = static_cast<unsigned char>(bytes.at(i));
        const auto second = static_cast<unsigned char>(bytes.at(i + 1));
        return file.encoding == TextEncoding::Utf16LE ? char16_t(first | (second << 8))
                                                      : char16_t((first << 8) | second);
    };

    const auto addLine = [&](qsizetype begin, qsizetype end, qsizetype next) -> Result<void> {
        QStringDecoder decoder = TextCodec::decoder(file.encoding);
        if (!decoder.isValid())
            return Error {
                Wording::format(CodePageUnsupportedText, {QLatin1String(TextCodec::kAnsiCodePage)})};
        QString text = decoder.decode(QByteArrayView(bytes).sliced(begin, end - begin));
        file.lines.append(RawLine {begin, end, next, std::move(text)});
        return {};
    };

    const qsizetype size = bytes.size() - (bytes.size() - file.markSize) % unit;
    file.textEnd = size;
    qsizetype start = file.markSize;
    qsizetype i = start;
    while (i + unit <= size) {
        const char16_t c = unitAt(i);
        if (c != u'\r' && c != u'\n') {
            i += unit;
            continue;
        }
        qsizetype next = i + unit;
        if (c == u'\r' && next + unit <= size && unitAt(next) == u'\n')
            next += unit;
        if (auto added = addLine(start, i, next); !added)
            return added.error();
        start = next;
        i = next;
    }
    if (start < size) {
        if (auto added = addLine(start, size, size); !added)
            return added.error();
    }
    return file;
}

// Text in the file's encoding, without a mark: it goes inside the file.
Result<QByteArray> encodeInside(const QString &text, TextEncoding encoding)
{
    auto bytes = TextCodec::encode(text, encoding);
    if (!bytes)
        return bytes.error();
    return bytes->sliced(ByteOrderMark::of(encoding).size());
}

// A value or name with a line break would split the line and change the
// meaning of the rest of the file.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

Result<IniFile> IniFile::load(const QString &path)
{
    IniFile ini;
    if (!QFileInfo::exists(path))
        return ini;
    const auto bytes = RegularFile::readAll(path, kMaxFileBytes);
    if (!bytes)
        return bytes.error();
    return fromBytes(*bytes);
}

Result<IniFile> IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    auto raw = scan(bytes);
    if (!raw)
        return raw.error();
    Section *current = nullptr;
    int number = 0;
    for (const RawLine &line : raw->lines) {
        ++number;
        ParsedLine parsed = parseLine(line.text);
        if (parsed.kind == ParsedLine::SectionHeader) {
            ini.m_sections.append(Section {std::move(parsed.name), {}, number});
            current = &ini.m_sections.back();
        } else if (parsed.kind == ParsedLine::KeyValue && current != nullptr) {
            // Keys before the first section belong to none and are never read.
            current->entries.append(Entry {std::move(parsed.name), std::move(parsed.value), number});
        }
    }
    return ini;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const QString wanted = trimBlanks(name);
    for (const Section &section : m_sections) {
        if (sameName(section.name, wanted))
            return &section;
    }
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Section *found = findSection(section);
    if (found == nullptr)
        return def;
    const QString wanted = trimBlanks(key);
    for (const Entry &entry : found->entries) {
        if (sameName(entry.name, wanted))
            return readerValue(entry.value);
    }
    return def;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section)) {
        for (const Entry &entry : found->entries)
            names.append(entry.name);
    }
    return names;
}

QList<IniFile::SectionLines> IniFile::layout() const
{
    QList<SectionLines> result;
    for (const Section &section : m_sections) {
        SectionLines lines {section.name, section.line, {}};
        for (const Entry &entry : section.entries)
            lines.keys.append(KeyLine {entry.name, readerValue(entry.value), entry.line});
        result.append(std::move(lines));
    }
    return result;
}

Result<void> IniFile::writeString(const QString &path, const QString &section, const QString &key,
                                  const QString &value)
{
    return writeStrings(path, section, {{key, value}});
}

Result<void> IniFile::writeStrings(const QString &path, const QString &section, const KeyValues &values)
{
    const Error unableToWrite {PlatformMessages::unableToWrite(path)};
    QByteArray bytes;
    if (const QFileInfo existing(path); existing.exists()) {
        // Too large to be read whole is too large to be rewritten: the file
        // stays, and the reason is named rather than a bare "unable".
        if (existing.isFile() && existing.size() > kMaxFileBytes)
            return RegularFile::tooLarge(path, kMaxFileBytes);
        auto read = RegularFile::readAll(path, kMaxFileBytes);
        if (!read)
            return unableToWrite;
        bytes = std::move(*read);
    }
    for (const auto &[key, value] : values) {
        auto result = withString(bytes, section, key, value);
        if (!result)
            return unableToWrite;
        bytes = std::move(*result);
    }
    if (!AtomicFile::write(path, bytes))
        return unableToWrite;
    return {};
}

Result<QByteArray> IniFile::withString(const QByteArray &bytes, const QString &section, const QString &key,
                                       const QString &value)
{
    const QString sectionName = oneLine(trimBlanks(section));
    const QString keyName = oneLine(trimBlanks(key));
    const QString newValue = oneLine(value);

    auto raw = scan(bytes);
    if (!raw)
        return raw.error();
    const TextEncoding encoding = raw->encoding;
    const QList<RawLine> &lines = raw->lines;

    // Where the section starts and ends (as line indexes), and the key's line.
    qsizetype header = -1;
    qsizetype lastFilled = -1; // last non-blank line of the section
    qsizetype keyLine = -1;
    qsizetype keyValueStart = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parseLine(lines.at(i).text);
        if (parsed.kind == ParsedLine::SectionHeader) {
            if (header >= 0)
                break;
            if (sameName(parsed.name, sectionName)) {
                header = i;
                lastFilled = i;
            }
            continue;
        }
        if (header < 0)
            continue;
        if (!trimBlanks(lines.at(i).text).isEmpty())
            lastFilled = i;
        if (parsed.kind == ParsedLine::KeyValue && sameName(parsed.name, keyName)) {
            keyLine = i;
            keyValueStart = parsed.valueStart;
            break;
        }
    }

    const auto encode = [&](const QString &text) {
        return encodeInside(text, encoding);
    };
    QByteArray result;
    if (keyLine >= 0) {
        // Keep the line's own spelling and spacing of the name; only the
        // value after "=" changes.
        const RawLine &line = lines.at(keyLine);
        auto changed = encode(line.text.left(keyValueStart) + newValue);
        if (!changed)
            return changed.error();
        result = bytes.left(line.begin) + *changed + bytes.sliced(line.end);
    } else if (header >= 0) {
        const RawLine &after = lines.at(lastFilled);
        const bool hasBreak = after.next > after.end;
        auto added = encode((hasBreak ? QString() : QStringLiteral("\r\n")) + keyName + u'=' + newValue +
                            QStringLiteral("\r\n"));
        if (!added)
            return added.error();
        result = bytes.left(after.next) + *added + bytes.sliced(after.next);
    } else {
        const bool endsOpen = !lines.isEmpty() && lines.back().next == lines.back().end;
        auto added = encode((endsOpen ? QStringLiteral("\r\n") : QString()) + u'[' + sectionName +
                            QStringLiteral("]\r\n") + keyName + u'=' + newValue + QStringLiteral("\r\n"));
        if (!added)
            return added.error();
        result = bytes.left(raw->textEnd) + *added + bytes.sliced(raw->textEnd);
    }
    return result;
}
