/*
 * Prints when a folder's clocks ring over a span of days, as a table or as a calendar. run checks
 * the options, then reads the texts, the device list, the plan and the profiles, and returns at
 * the first failure. FleetRings works out the rings, and HeldRings finds the clocks whose content
 * would ring otherwise. Calendar bytes come from RingsCalendar; the other formats share one set of
 * rows and columns that OutputFormat writes.
 */
#include "cli/RingsCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "cli/OutputFormat.h"
#include "cli/RingsCalendar.h"
#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileWording.h"
#include "profiles/TimeZones.h"
#include "rings/FleetRings.h"
#include "rings/HeldRings.h"
#include "texts/TextEntry.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace {
const QString kDateOption = QStringLiteral("date");
const QString kDaysOption = QStringLiteral("days");
// Passed to both OutputFormat::setUp and OutputFormat::from, so that the formats offered and those
// accepted agree.
const QList<OutputFormat::Kind> kFormats {OutputFormat::Kind::Ics};

Result<QDate> dateFrom(const QCommandLineParser &parser)
{
    // The default is the current date of this computer, whatever the zones of the clocks.
    if (!parser.isSet(kDateOption))
        return QDate::currentDate();
    // The date is invalid both for text in another form and for a day that does not exist, such as
    // 2027-02-30.
    const QDate date = QDate::fromString(parser.value(kDateOption), Qt::ISODate);
    if (!date.isValid())
        return Error {
            QStringLiteral("--date must be a date as 2027-01-04, not %1").arg(parser.value(kDateOption))};
    return date;
}

Result<int> daysFrom(const QCommandLineParser &parser)
{
    if (!parser.isSet(kDaysOption))
        return 1;
    bool ok = false;
    // toInt clears ok for text that is no number or does not fit an int, so "abc" is refused by ok
    // and "0" by the range; 1 and kMaxDays themselves pass.
    const int days = parser.value(kDaysOption).toInt(&ok);
    if (!ok || days < 1 || days > RingsCommand::kMaxDays)
        return Error {QStringLiteral("--days must be a number of days from 1 to %1, not %2")
                          .arg(RingsCommand::kMaxDays)
                          .arg(parser.value(kDaysOption))};
    return days;
}

QString numbers(const QList<int> &values)
{
    // The values 3 and 12 give "3 12"; an empty list gives an empty cell.
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts.join(u' ');
}

// The flagged clocks among a ring's rows on its date, "192.168.1.10 192.168.1.11".
QString flaggedOf(const Ring &ring, const QList<HeldRings::Clock> &flagged)
{
    QStringList addresses;
    for (const HeldRings::Clock &clock : flagged) {
        // The date has to match as well as the row, since the flags are kept per day of the span.
        // The ring's time is not compared: a clock flagged for a day is named beside each ring of
        // its row on that day, not just beside the first one that differs. An address that matches
        // more than once is listed once.
        if (clock.date == ring.date && ring.rows.contains(clock.row) && !addresses.contains(clock.address))
            addresses << clock.address;
    }
    return addresses.join(u' ');
}

// After the rings in text: each clock that would ring otherwise than it
// should, in the words of the rings window.
void writeFlagged(QTextStream &out, const QList<HeldRings::Clock> &flagged, const TextTable &texts)
{
    // Without flagged clocks the heading is left out too.
    if (flagged.isEmpty())
        return;
    out << '\n' << ConsoleText::escaped(texts.entry(RingsFlaggedLabel)) << '\n';
    for (const HeldRings::Clock &clock : flagged) {
        // The dash keeps the description's place in the sentence visible for a row that has none.
        const QString description = clock.description.isEmpty() ? QStringLiteral("-") : clock.description;
        out << clock.date.toString(Qt::ISODate) << "  "
            << ConsoleText::escaped(Wording::fill(texts.entry(RingsFlaggedLine),
                                                  {clock.address, description, clock.heldProfileName,
                                                   clock.expectedProfileName, clock.firstDifference}))
            << '\n';
    }
}
} // namespace

QString RingsCommand::usage()
{
    return QStringLiteral(
        "  tikvora-cli rings [--date D] [--days N] [--dir FOLDER] [--format text|csv|json|ics]\n"
        "      When the clocks of FOLDER's List.txt ring on N days (default 1)\n"
        "      from D (default today, as 2027-01-04), from the profile each row's\n"
        "      clocks should hold that day: the row's profile, or what the week\n"
        "      plan Plan.ini makes of it. One line per ring: the date, the time\n"
        "      in the clocks' own zone, the zone, the kind (break-start,\n"
        "      break-end at the break's start plus its length, shift-change), the\n"
        "      siren pattern's length in seconds, the profiles, the rows of the\n"
        "      list, their descriptions, the number of clocks and the flagged\n"
        "      ones. Rows that ring at the same time of the same zone with the\n"
        "      same kind and pattern's length make one ring. A clock is flagged\n"
        "      when what it holds by the ledger Tikvora.db would ring otherwise\n"
        "      (times, kinds, pattern lengths) than the profile it should hold;\n"
        "      one whose content the ledger does not know, or one never sent to,\n"
        "      is not. Text lists the flagged clocks after the rings: the date,\n"
        "      address, row description, held profile -> expected one and the\n"
        "      first ring that differs. CSV has the header\n"
        "      date;time;zone;kind;siren;profiles;rows;descriptions;clocks;flagged\n"
        "      (flagged: the addresses among the ring's rows, space-separated).\n"
        "      --format ics: an iCalendar file with one event per ring in the\n"
        "      zone of the profile's time-zone item; importing it again updates\n"
        "      the events rather than adding them twice. Reads only and takes no\n"
        "      lock. Exit status 0 when printed, 2 for a usage error or a file\n"
        "      that cannot be read.\n");
}

void RingsCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption(
        {kDateOption, QStringLiteral("the first day, as 2027-01-04 (default today)"), QStringLiteral("D")});
    parser.addOption({kDaysOption, QStringLiteral("the number of days (default 1)"), QStringLiteral("N")});
    OutputFormat::setUp(parser, kFormats);
}

int RingsCommand::run(const QCommandLineParser &parser)
{
    // All options are checked before the folder is read, so a mistake in them is reported as a
    // usage error whatever state the files are in.
    const auto format = OutputFormat::from(parser, kFormats);
    if (!format)
        return CliExit::usageError(kName, format.error().message);
    const auto first = dateFrom(parser);
    if (!first)
        return CliExit::usageError(kName, first.error().message);
    const auto days = daysFrom(parser);
    if (!days)
        return CliExit::usageError(kName, days.error().message);
    const auto found = CliFolder::toRead(parser);
    if (!found)
        return CliExit::unusable(kName, found.error().message);
    const QString &folder = *found;
    const FolderFiles files(folder);
    // The list, the profiles and both ring calculations below take this table, so the command ends
    // here when the texts cannot be read.
    const auto read =
        ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead, FolderTexts::delivered());
    if (!read)
        return CliExit::unusable(kName, read.error().message);
    const TextTable &texts = *read;
    // The rows are loaded into list itself; loaded is looked at for its error alone.
    DeviceList list;
    if (auto loaded = list.loadExisting(files.list(), texts); !loaded)
        return CliExit::unusable(kName, loaded.error().message);
    const auto plan = PlanFile::load(files.plan());
    if (!plan)
        return CliExit::unusable(kName, plan.error().message);
    // Read once and given to both FleetRings::of and HeldRings::read, so that the rings and the
    // flags rest on the same profile contents even if a file changes in between.
    const FleetRings::Profiles profiles = FleetRings::readProfiles(texts, folder);
    const auto rings = FleetRings::of(list, plan->plan, profiles, texts, *first, *days);
    if (!rings)
        return CliExit::unusable(kName, rings.error().message);

    QList<HeldRings::Clock> flagged;
    // The calendar has no place for flags, so for ics the held contents are not read, and a
    // failure to read them cannot stop the export.
    if (*format != OutputFormat::Kind::Ics) {
        const auto held = HeldRings::read(list, plan->plan, profiles, texts, folder, *first, *days);
        if (!held)
            return CliExit::unusable(kName, held.error().message);
        flagged = held->flagged();
    }

    if (*format == OutputFormat::Kind::Ics) {
        // The calendar is already encoded, so it goes to standard output as bytes through a QFile
        // and not through a text stream.
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return CliExit::failure(kName, out.errorString());
        out.write(RingsCalendar::write(*rings, QDateTime::currentDateTimeUtc()));
        return CliExit::kSuccess;
    }
    QList<QStringList> rows;
    rows.reserve(rings->size());
    for (const Ring &ring : *rings) {
        // The cells follow the order of columns below, so a cell added or moved here needs the
        // same change there. For CSV and JSON a pattern of 25 tenths is written "2.5", with a
        // decimal point in every locale, so that programs can read it.
        rows.append({ring.date.toString(Qt::ISODate), ring.time.toString(QStringLiteral("HH:mm")),
                     RingsCalendar::zoneId(ring), Ring::word(ring.kind),
                     // As the profile editor writes it where people read it.
                     *format == OutputFormat::Kind::Text ? ProfileWording::seconds(ring.sirenTenths)
                                                         : QString::number(ring.sirenTenths / 10.0, 'f', 1),
                     numbers(ring.profiles), numbers(ring.rows), ring.descriptions.join(QStringLiteral(", ")),
                     QString::number(ring.clocks), flaggedOf(ring, flagged)});
    }
    using Type = OutputFormat::Column::Type;
    // Only clocks is typed as a number: profiles and rows can hold several numbers in one cell,
    // such as "3 12", and so stay text.
    const QList<OutputFormat::Column> columns {{QStringLiteral("date")},
                                               {QStringLiteral("time")},
                                               {QStringLiteral("zone")},
                                               {QStringLiteral("kind")},
                                               {QStringLiteral("siren")},
                                               {QStringLiteral("profiles")},
                                               {QStringLiteral("rows")},
                                               {QStringLiteral("descriptions")},
                                               {QStringLiteral("clocks"), Type::Number},
                                               {QStringLiteral("flagged")}};
    QTextStream out(stdout);
    OutputFormat::write(out, *format, columns, rows);
    // CSV and JSON carry the flagged addresses in the last column alone, as extra lines after the
    // table would break their format.
    if (*format == OutputFormat::Kind::Text)
        writeFlagged(out, flagged, texts);
    return CliExit::kSuccess;
}
