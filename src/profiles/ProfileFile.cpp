#include "profiles/ProfileFile.h"

#include "platform/IntegerText.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileLineRules.h"
#include "profiles/TimeZones.h"
#include "texts/TextEntry.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// Hands out the file's lines in order, numbered from 1, and says which line
// stopped the read.
class LineReader
{
public:
    LineReader(QString path, const QStringList &lines) : m_path(std::move(path)), m_lines(lines) { }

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

    // The editor's reading of a number line: the strict conversion, held
    // within the line's limit.
    Result<int> limited(int number, int limit) const
    {
        auto value = integer(number);
        if (!value)
            return value;
        // Dereferencing is sound because integer() has just accepted the same text, so the line
        // exists and is a number. With a limit of 100, "150" gives 100 rather than an error.
        return *ProfileLineRules::editorNumber(m_lines.at(number - 1), limit);
    }

private:
    Error failure(int number, const QString &reason) const
    {
        return Error {ProfileFile::errorInFile(
            m_path, Wording::format(ErrorOnLine, {QString::number(number), reason}))};
    }

    QString m_path;
    // A reference, not a copy: the list must outlive the reader.
    const QStringList &m_lines;
};

using ProfileLineRules::EditorReading;
using ProfileLineRules::Field;

// Where a line's value goes in the profile; `index` is the schedule row or
// the siren field.
void store(Profile &profile, Field field, int index, const QString &text)
{
    // Looked up before the switch, so the index must be a valid row even for the time server; its
    // rule has a count of 1, which makes the index 0.
    ScheduleRow &row = profile.schedule.at(index);
    switch (field) {
    case Field::RowLabel:
        row.label = text;
        break;
    case Field::RowTime:
        row.time = text;
        break;
    case Field::RowLength:
        row.length = text;
        break;
    case Field::RowKind:
        row.kind = text;
        break;
    case Field::TimeServer:
        profile.timeServer = text;
        break;
    default:
        break;
    }
}

void store(Profile &profile, Field field, int index, int value)
{
    switch (field) {
    case Field::Brightness:
        profile.brightness = value;
        break;
    case Field::SirenDuration:
        profile.siren.at(index) = value;
        break;
    case Field::Volume:
        profile.volume = value;
        break;
    default:
        break;
    }
}

// Fills `profile` line by line in file order, each line as the editor's
// rule for it says, so that on a failure it holds exactly the lines before
// the failing one.
Result<void> readInto(const LineReader &reader, Profile &profile)
{
    for (int line = 1; line <= Profile::kLineCount; ++line) {
        const ProfileLineRules::LineRule &rule = *ProfileLineRules::ruleAt(line);
        const int index = rule.indexOf(line);
        switch (rule.editor) {
        case EditorReading::Skipped:
            break;
        case EditorReading::Text: {
            auto text = reader.text(line);
            if (!text)
                return text.error();
            store(profile, rule.field, index, *text);
            break;
        }
        case EditorReading::LimitedNumber: {
            auto value = reader.limited(line, rule.limit);
            if (!value)
                return value.error();
            store(profile, rule.field, index, *value);
            break;
        }
        case EditorReading::OnlyOneIsOn: {
            auto text = reader.text(line);
            if (!text)
                return text.error();
            // The comparison is exact: " 1" and "01" both turn it off, and no text here is an
            // error.
            profile.daylightSaving = *text == QLatin1String("1");
            break;
        }
        case EditorReading::ZoneIndex: {
            // A file without the index line shows the default zone.
            if (!reader.has(line)) {
                profile.zoneIndex = TimeZones::kDefaultIndex;
                break;
            }
            auto value = reader.integer(line);
            if (!value)
                return value.error();
            // A number outside the list becomes -1 and reading succeeds, so 620 gives -1 while 619
            // is kept. Text that is not a number has already failed above.
            profile.zoneIndex = *value >= 0 && *value < TimeZones::kCount ? *value : -1;
            break;
        }
        }
    }
    return {};
}

} // namespace

Result<void> ProfileFile::write(const QString &path, const Profile &profile)
{
    // Both refusals come before the write, so a refused path keeps its present content.
    if (auto inside = FolderFiles::refuseLinkOut(path); !inside)
        return inside;
    if (const QFileInfo existing(path); existing.isFile() && existing.size() > kMaxFileBytes)
        return RegularFile::tooLarge(path, kMaxFileBytes);
    return TextFile::write(path, profile.toLines(), TextEncoding::Ansi);
}

Result<QStringList> ProfileFile::readLines(const QString &path)
{
    auto file = TextFile::read(path, kMaxFileBytes);
    if (!file)
        return file.error();
    // Moves the lines out of the local result instead of copying them, which is why `file` is not
    // const.
    return std::move(file->lines);
}

ProfileFile::ReadOutcome ProfileFile::read(const QString &path, const Profile &base)
{
    const auto lines = readLines(path);
    // With no lines to work from, the profile is the untouched base and `lines` stays empty, which
    // tells this failure from one at a particular line.
    if (!lines)
        return ReadOutcome {base, lines.error(), std::nullopt};
    return fromLines(path, *lines, base);
}

ProfileFile::ReadOutcome ProfileFile::fromLines(const QString &path, const QStringList &lines,
                                                const Profile &base)
{
    // The lines are stored before parsing, so a caller still has them when a line fails.
    ReadOutcome outcome {base, std::nullopt, lines};
    const LineReader reader(path, lines);
    if (auto read = readInto(reader, outcome.profile); !read)
        outcome.error = read.error();
    return outcome;
}

Result<void> ProfileFile::ensureAll(const QString &folder, QStringList *written)
{
    const FolderFiles files(folder);
    // Carries the latest profile forward: if file 1 exists and files 2 and 3 do not, both are
    // written with the content of file 1.
    Profile current = Profile::defaults();
    for (int number = 1; number <= kProfileCount; ++number) {
        const QString file = files.profile(number);
        if (QFileInfo::exists(file)) {
            auto read = ProfileFile::read(file, current);
            // Returning here keeps a partly read profile from being copied into later missing
            // files. Paths already appended to `written` remain there.
            if (read.error)
                return *read.error;
            current = read.profile;
        } else if (auto wrote = write(file, current); !wrote) {
            return wrote;
        } else if (written) {
            // Reached only after a successful write, since the condition above performs it.
            written->append(file);
        }
    }
    return {};
}

QString ProfileFile::errorInFile(const QString &path, const QString &message)
{
    return Wording::format(ErrorInFile, {QDir::toNativeSeparators(path), message});
}
