/*
 * Keeps one text per entry number in a fixed array and hands the texts out by number. load() and
 * read() parse the ini file and pass it to of(), which words the entries; they differ in what a
 * failure gives, a default table or an error. checkBytes() applies read()'s section check to bytes
 * in memory and builds no table. No method changes a table once it is filled.
 */
#include "texts/TextTable.h"

#include "platform/IniFile.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QFileInfo>

// Leaves all texts empty, for of() and builtIn(), which then set each entry themselves.
TextTable::TextTable(Filled /*filled*/) { }

TextTable::TextTable()
{
    for (int k = 0; k < kEntryCount; ++k)
        m_entries.at(k) = Wording::choose(k, QString(), false);
}

TextTable TextTable::load(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    return ini ? of(*ini) : TextTable();
}

Result<TextTable> TextTable::read(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    if (!ini)
        return ini.error();
    // Without its section every text of the windows would be empty; a
    // folder without the file reads as the compiled-in texts.
    if (QFileInfo::exists(iniPath)) {
        if (auto whole = checkSection(*ini, iniPath); !whole)
            return whole.error();
    }
    return of(*ini);
}

Result<void> TextTable::checkBytes(const QByteArray &bytes, const QString &path)
{
    const auto ini = IniFile::fromBytes(bytes);
    if (!ini)
        return ini.error();
    return checkSection(*ini, path);
}

Result<void> TextTable::checkSection(const IniFile &ini, const QString &path)
{
    const QString section = QLatin1String(kSection);
    // A section that is present but holds no keys is refused like a missing one.
    if (!ini.keys(section).isEmpty())
        return {};
    return Error {PlatformMessages::cannotOpenFile(path, Wording::format(NoTextSection, {section}))};
}

TextTable TextTable::of(const IniFile &ini)
{
    const QString section = QLatin1String(kSection);
    // Settled from all the keys before the loop, since the answer affects how single entries are
    // worded.
    const bool original = isOriginalFile(ini.keys(section));
    TextTable table(Filled::Empty);
    for (int k = 0; k < kEntryCount; ++k)
        table.m_entries.at(k) = Wording::choose(k, ini.readString(section, keyOf(k)), original);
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

bool TextTable::isOriginalFile(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (key.size() < 4 || key.at(0).toUpper() != u'T' || key.at(1) == u'0')
            continue;
        bool number = false;
        const int k = key.mid(1).toInt(&number);
        // The key must equal the one keyOf() builds, ignoring case: "T+100" parses as 100 but
        // differs from "T100", so it does not count.
        if (number && k >= kOriginalTextEntryCount && k < kEntryCount &&
            keyOf(k).compare(key, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

const QString &TextTable::entry(int k) const
{
    static const QString empty;
    if (k < 0 || k >= kEntryCount)
        return empty;
    return m_entries.at(k);
}

const TextTable &TextTable::builtIn()
{
    static const TextTable table = [] {
        TextTable built(Filled::Empty);
        for (int k = 0; k < kEntryCount; ++k)
            built.m_entries.at(k) = Wording::builtIn(k);
        return built;
    }();
    return table;
}

QString TextTable::profileName(int number) const
{
    // Without this check number 0 would give entry 48, which is a button caption.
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
    // Runs on after a match so that the highest number wins: if profiles 2 and 5 share a name, the
    // result is 5.
    for (int k = 1; k <= kProfileCount; ++k) {
        if (name == profileName(k))
            number = k;
    }
    return number;
}
