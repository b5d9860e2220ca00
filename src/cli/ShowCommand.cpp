/*
 * Prints one profile as readable lines, followed by the warnings about its file. run() settles
 * which file is meant, loads the interface texts of its folder, and only then reads the profile,
 * so that a read error is already worded in those texts. Nothing goes to standard output until the
 * read has succeeded. describe() builds plain lines, and run() escapes each one as it prints it.
 */
#include "cli/ShowCommand.h"

#include "cli/CliExit.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "cli/ProfileChoice.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileCheck.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileWording.h"
#include "profiles/TimeZones.h"
#include "texts/TextEntry.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

int usageError(const QString &reason)
{
    return CliExit::usageError(ShowCommand::kName, reason);
}

QStringList describe(const Profile &profile)
{
    QStringList lines {ProfileWording::scheduleHeading()};
    // Each schedule row gives exactly one line, empty ones included, so the printed numbers,
    // counted from 1, match the positions in the profile.
    for (int index = 0; index < Profile::kScheduleRows; ++index) {
        const ScheduleRow &row = profile.schedule.at(index);
        if (row.time == QLatin1String(ScheduleRow::kEmptyTime)) {
            lines << ProfileWording::emptyEntry(index + 1);
            continue;
        }
        // A length the clock cannot take shows as none; its warning follows.
        lines << ProfileWording::scheduleEntry(index + 1, row.time,
                                               ProfileCheck::takenLength(row.length).value_or(0));
    }
    for (int pattern = 0; pattern < ProfileWording::kSirenPatterns; ++pattern) {
        // The siren durations lie in one flat list, pattern after pattern. Pattern 0 starts at
        // index 0 and pattern 1 at kSirenDurations, so both constants have to fit the size of that
        // list.
        QList<int> tenths;
        for (int field = 0; field < ProfileWording::kSirenDurations; ++field)
            tenths << profile.siren.at(pattern * ProfileWording::kSirenDurations + field);
        lines << ProfileWording::sirenPattern(pattern, tenths);
    }
    lines << ProfileWording::volume(QString::number(profile.volume));
    lines << ProfileWording::brightness(profile.brightness);
    lines << ProfileWording::timeServer(profile.timeServer);
    // The wording takes the setting as text, \"1\" or \"0\", so the flag is converted first.
    lines << ProfileWording::daylightSaving(QLatin1String(profile.daylightSaving ? "1" : "0"));
    lines << ProfileWording::timeZone(TimeZones::item(profile.zoneIndex));
    return lines;
}

} // namespace

QString ShowCommand::usage()
{
    return QStringLiteral("  tikvora-cli show [--dir FOLDER] N\n"
                          "  tikvora-cli show --file PATH\n"
                          "      Prints profile N (ProfileN.txt in FOLDER, by default the program\n"
                          "      folder) or the profile file PATH as the profile editor shows it:\n"
                          "      schedule, siren patterns, volume, brightness, time server, daylight\n"
                          "      saving and time zone; then a line for each warning about it, worded\n"
                          "      from the interface texts of its folder (or of the program folder).\n");
}

void ShowCommand::setUp(QCommandLineParser &parser)
{
    ProfileChoice::setUp(parser);
}

int ShowCommand::run(const QCommandLineParser &parser)
{
    const auto choice = ProfileChoice::from(parser);
    if (!choice)
        return usageError(choice.error().message);

    // Its labels and errors too speak the folder's texts.
    const TextTable texts = FolderTexts::load(choice->folder);
    const auto read = ProfileFile::read(choice->path, Profile::defaults());
    if (read.error)
        return CliExit::failure(kName, read.error->message);

    QTextStream out(stdout);
    // The line break is added after escaping, so it stays a real one.
    for (const QString &line : describe(read.profile))
        out << ConsoleText::escaped(line) << '\n';
    const QString warning = Wording::text(ShowWarning);
    // The check runs on the lines of the file and not on the parsed profile, so it can still
    // report a length that describe() showed as 0. The lines are used only past the error return
    // above.
    for (const Finding &finding : ProfileCheck::file(*read.lines))
        out << ConsoleText::escaped(warning + u' ' + finding.text(texts)) << '\n';
    return CliExit::kSuccess;
}
