/*
 * Reads the bytes as an INI file, checks the length of its values, then writes single keys and
 * reads the results back. Each written file must give the new value for its key and the old values
 * for the other keys looked at. Sections and keys are taken from the first few names only, which
 * bounds the work for a large file.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "platform/IniFile.h"

#include <utility>

namespace {
// Enough of a file's names to cover its shapes without a quadratic run.
constexpr qsizetype kNamesLooked = 8;

// Ignores case, so that a key differing from the written one only in case counts as that key and
// is not expected to keep its old value.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

int FuzzTargets::iniFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto ini = IniFile::fromBytes(bytes);
    fuzzCheck(ini.ok(), "any bytes read as an INI file");
    const QStringList sections = ini->sections().mid(0, kNamesLooked);
    for (const QString &section : sections) {
        for (const QString &key : ini->keys(section).mid(0, kNamesLooked))
            fuzzCheck(ini->readString(section, key).size() <= IniFile::kMaxValueLength,
                      "no value is longer than the limit");
    }

    // Write a key that is there, one missing from a section that is there,
    // and one in a missing section.
    const QString newSection = QStringLiteral("FuzzSection");
    const QString newKey = QStringLiteral("FuzzKey");
    const QString value = QStringLiteral("fuzz value");
    // Holds one to three writes: a file without sections gets only the first, and one whose first
    // section has no keys gets two.
    QList<std::pair<QString, QString>> writes {{newSection, newKey}};
    if (!sections.isEmpty()) {
        writes.append({sections.first(), newKey});
        if (const QStringList keys = ini->keys(sections.first()); !keys.isEmpty())
            writes.append({sections.first(), keys.first()});
    }
    for (const auto &[section, key] : std::as_const(writes)) {
        // Each write starts from the original bytes, not from the previous result, so the values
        // in ini stay the right ones to compare with.
        const auto written = IniFile::withString(bytes, section, key, value);
        fuzzCheck(written.ok(), "a key can always be written");
        const auto reread = IniFile::fromBytes(*written);
        fuzzCheck(reread.ok(), "a written file reads");
        fuzzCheck(reread->readString(section, key) == value, "a written value reads back");
        // Every other value reads as before.
        for (const QString &otherSection : sections) {
            // At most 8 sections of 8 keys are compared for a write, so three writes cost no more
            // than 192 comparisons.
            for (const QString &otherKey : ini->keys(otherSection).mid(0, kNamesLooked)) {
                // The key just written has changed on purpose and was checked above.
                if (sameName(otherSection, section) && sameName(otherKey, key))
                    continue;
                fuzzCheck(reread->readString(otherSection, otherKey) ==
                              ini->readString(otherSection, otherKey),
                          "writing one key leaves the others as they were");
            }
        }
    }
    return 0;
}
