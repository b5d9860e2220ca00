#include "profiles/ProfileFile.h"

#include "platform/IntegerText.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "profiles/ProfileLines.h"
#include "profiles/TimeZones.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Hands out the file's lines in order, numbered from 1, and says which line
// stopped the read.
class LineReader
{
public:
    LineReader(const QString &path, const QStringList &lines) : m_path(path), m_lines(lines) { }

    [[nodiscard]] bool has(int number) const { return number <= m_lines.size(); }

    Result<QString> text(int number) const
    {
        if (!has(number))
            return failure(number, PlatformMessages::listIndexOutOfBounds(number - 1));
        return m_lines.at(number - 1);
    }

    // The program's strict conversion; the caller keeps the value within its
    // control's limits.
    Result<int> integer(int number) const
    {
        auto line = text(number);
        if (!line)
            return line.error();
        auto value = IntegerText::parse(*line);
        if (!value)
            return failure(number, value.error().message);
        return *value;
    }

    Result<int> clamped(int number, int maximum) const
    {
        auto value = integer(number);
        if (!value)
            return value;
        return std::clamp(*value, 0, maximum);
    }

private:
    Error failure(int number, const QString &reason) const
    {
        return Error {
            ProfileFile::errorInFile(m_path, QStringLiteral("line %1: %2").arg(number).arg(reason))};
    }

    QString m_path;
    const QStringList &m_lines;
};

using namespace ProfileLines;

// Fills `profile` field by field in file order, so that on a failure it holds
// exactly the lines before the failing one.
Result<void> readInto(const LineReader &reader, Profile &profile)
{
    for (int row = 0; row < Profile::kScheduleRows; ++row) {
        const int first = firstLine(row);
        QString *cells[] = {&profile.schedule[row].label, &profile.schedule[row].time,
                            &profile.schedule[row].length, &profile.schedule[row].kind};
        for (int cell = 0; cell < 4; ++cell) {
            auto text = reader.text(first + cell);
            if (!text)
                return text.error();
            *cells[cell] = *text;
        }
        // The fifth line of a row only separates rows.
    }

    auto brightness = reader.clamped(kBrightnessLine, Profile::kBrightnessMax);
    if (!brightness)
        return brightness.error();
    profile.brightness = *brightness;
    for (int field = 0; field < Profile::kSirenFields; ++field) {
        auto duration = reader.clamped(kFirstSirenLine + field, Profile::kDurationMax);
        if (!duration)
            return duration.error();
        profile.siren[field] = *duration;
    }
    auto volume = reader.clamped(kVolumeLine, Profile::kVolumeMax);
    if (!volume)
        return volume.error();
    profile.volume = *volume;

    auto server = reader.text(kTimeServerLine);
    if (!server)
        return server.error();
    profile.timeServer = *server;
    auto daylightSaving = reader.text(kDaylightSavingLine);
    if (!daylightSaving)
        return daylightSaving.error();
    profile.daylightSaving = *daylightSaving == QLatin1String("1");

    // The zone label (line 120) is rewritten from the index on the next save.
    if (!reader.has(kZoneIndexLine)) {
        profile.zoneIndex = TimeZones::kDefaultIndex;
        return {};
    }
    auto index = reader.integer(kZoneIndexLine);
    if (!index)
        return index.error();
    profile.zoneIndex = *index >= 0 && *index < TimeZones::kCount ? *index : -1;
    return {};
}

} // namespace

QString ProfileFile::fileName(int number)
{
    return QStringLiteral("Profile%1.txt").arg(number);
}

QString ProfileFile::path(const QString &folder, int number)
{
    return QDir(folder).filePath(fileName(number));
}

Result<void> ProfileFile::write(const QString &path, const Profile &profile)
{
    if (const QFileInfo existing(path); existing.isFile() && existing.size() > kMaxFileBytes)
        return RegularFile::tooLarge(path, kMaxFileBytes);
    return TextFile::write(path, profile.toLines(), TextEncoding::Ansi);
}

Result<QStringList> ProfileFile::readLines(const QString &path)
{
    auto file = TextFile::read(path, kMaxFileBytes);
    if (!file)
        return file.error();
    return std::move(file->lines);
}

ProfileFile::ReadOutcome ProfileFile::read(const QString &path, const Profile &base)
{
    ReadOutcome outcome {base, std::nullopt};
    const auto lines = readLines(path);
    if (!lines) {
        outcome.error = lines.error();
        return outcome;
    }
    const LineReader reader(path, *lines);
    if (auto read = readInto(reader, outcome.profile); !read)
        outcome.error = read.error();
    return outcome;
}

Result<void> ProfileFile::ensureAll(const QString &folder)
{
    Profile current = Profile::defaults();
    for (int number = 1; number <= kProfileCount; ++number) {
        const QString file = path(folder, number);
        if (QFileInfo::exists(file)) {
            auto read = ProfileFile::read(file, current);
            if (read.error)
                return *read.error;
            current = read.profile;
        } else if (auto written = write(file, current); !written) {
            return written;
        }
    }
    return {};
}

QString ProfileFile::errorInFile(const QString &path, const QString &message)
{
    return QStringLiteral("File \"%1\", %2").arg(QDir::toNativeSeparators(path), message);
}
