/*
 * Stores the input as an archive in the scratch folder, lists its entries and reads the first few
 * under a size limit. An archive that does not open or list ends the run without a failure, as
 * malformed input is expected here.
 */
#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "FuzzTargets.h"

#include "backup/ZipReader.h"

namespace {
// A limit below the entries' usual sizes, so that the cut is exercised.
constexpr qint64 kReadLimit = 4096;
// Bounds the work for an archive that lists very many entries; with fewer than eight, mid()
// returns them all.
constexpr qsizetype kEntriesRead = 8;
} // namespace

int FuzzTargets::zipReader(const std::uint8_t *data, std::size_t size)
{
    const QString path = FuzzFolder::instance().write(QStringLiteral("archive.zip"), fuzzBytes(data, size));
    ZipReader reader(path);
    if (!reader.open())
        return 0;
    const auto entries = reader.entries();
    if (!entries)
        return 0;
    for (const ZipReader::EntryInfo &entry : entries->mid(0, kEntriesRead)) {
        const auto bytes = reader.read(entry.name, kReadLimit);
        // An entry may be refused; only the bytes that are returned have to keep the limits.
        if (!bytes)
            continue;
        fuzzCheck(bytes->size() <= kReadLimit, "no entry is read past the limit");
        fuzzCheck(static_cast<quint64>(bytes->size()) <= entry.declaredSize,
                  "no entry holds more than it declares");
    }
    fuzzCheck(!reader.read(QStringLiteral("\x01no such entry"), kReadLimit).ok(),
              "a name it lacks reads as an error");
    return 0;
}
