#include "texts/TextTable.h"

#include "platform/IniFile.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

TextTable TextTable::load(const QString &iniPath)
{
    auto table = read(iniPath);
    return table ? *table : TextTable();
}

Result<TextTable> TextTable::read(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    if (!ini)
        return ini.error();
    TextTable table;
    const QString section = QLatin1String(kSection);
    for (int k = 0; k < kEntryCount; ++k)
        table.m_entries.at(k) = ini->readString(section, keyOf(k));
    return table;
}

void TextTable::installAsWording() const
{
    Wording::install([copy = *this](int k) { return copy.entry(k); });
}

QString TextTable::keyOf(int entry)
{
    return QStringLiteral("T%1").arg(entry);
}

const QString &TextTable::entry(int k) const
{
    static const QString empty;
    if (k < 0 || k >= kEntryCount)
        return empty;
    return m_entries.at(k);
}

QString TextTable::entryOr(int k, const QString &fallback) const
{
    const QString &text = entry(k);
    return text.isEmpty() ? fallback : text;
}

QString TextTable::entryOrBuiltIn(int k) const
{
    return k >= FirstEntryWithBuiltIn ? entryOr(k, builtIn().entry(k)) : entry(k);
}

const TextTable &TextTable::builtIn()
{
    struct Entry
    {
        int k;
        const char *text;
    };
    static constexpr Entry kEntries[] = {
#include "texts/BuiltInTexts.inc"
    };
    static const TextTable table = [] {
        TextTable built;
        for (const Entry &entry : kEntries)
            built.m_entries.at(entry.k) = QString::fromUtf8(entry.text);
        return built;
    }();
    return table;
}

QString TextTable::profileName(int number) const
{
    if (number < 1 || number > kProfileCount)
        return {};
    return entry(ProfileNameBase + number);
}

QStringList TextTable::profileNames() const
{
    QStringList names;
    for (int number = 1; number <= kProfileCount; ++number)
        names.append(profileName(number));
    return names;
}

int TextTable::profileNumber(const QString &name) const
{
    int number = 0;
    for (int k = 1; k <= kProfileCount; ++k) {
        if (name == profileName(k))
            number = k;
    }
    return number;
}
