/*
 * Turns arbitrary bytes into text lines, parses those as a profile on top of the defaults, and
 * checks the outcome. The resulting profile must stay within its limits, and writing it out and
 * parsing it again must give an equal one.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "platform/TextFile.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "profiles/TimeZones.h"

#include <algorithm>

int FuzzTargets::profileFile(const std::uint8_t *data, std::size_t size)
{
    const auto file = TextFile::fromBytes(fuzzBytes(data, size));
    fuzzCheck(file.ok(), "any bytes decode");
    const QString path = QStringLiteral("Profile1.txt");
    const Profile base = Profile::defaults();
    const auto read = ProfileFile::fromLines(path, file->lines, base);
    const Profile &profile = read.profile;
    if (read.error)
        fuzzCheck(read.error->message.contains(path), "an error names the file");

    // These range checks run even when read.error is set, so a refused input must still leave
    // every field within bounds.
    fuzzCheck(profile.brightness >= 0 && profile.brightness <= Profile::kBrightnessMax,
              "brightness in range");
    fuzzCheck(std::all_of(profile.siren.begin(), profile.siren.end(),
                          [](int d) { return d >= 0 && d <= Profile::kDurationMax; }),
              "siren durations in range");
    fuzzCheck(profile.volume >= 0 && profile.volume <= Profile::kVolumeMax, "volume in range");
    // -1 means no zone; real indexes run from 0 to kCount - 1.
    fuzzCheck(profile.zoneIndex >= -1 && profile.zoneIndex < TimeZones::kCount, "zone in the list or none");

    // What the editor would save reads back as the same profile.
    const QStringList lines = profile.toLines();
    fuzzCheck(lines.size() == Profile::kLineCount, "a saved profile has all its lines");
    const auto again = ProfileFile::fromLines(path, lines, base);
    // Unlike the first read, this one may not report an error, since its lines come from
    // toLines().
    fuzzCheck(!again.error && again.profile == profile, "a saved profile reads back as it was");
    return 0;
}
