#include "cli/RingsCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/FolderTexts.h"
#include "cli/OutputFormat.h"
#include "cli/RingsCalendar.h"
#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "profiles/ProfileWording.h"
#include "profiles/TimeZones.h"
#include "rings/FleetRings.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace {
const QString kDateOption = QStringLiteral("date");
const QString kDaysOption = QStringLiteral("days");
const QList<OutputFormat::Kind> kFormats {OutputFormat::Kind::Ics};

Result<QDate> dateFrom(const QCommandLineParser &parser)
{
    if (!parser.isSet(kDateOption))
        return QDate::currentDate();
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
    const int days = parser.value(kDaysOption).toInt(&ok);
    if (!ok || days < 1 || days > RingsCommand::kMaxDays)
        return Error {QStringLiteral("--days must be a number of days from 1 to %1, not %2")
                          .arg(RingsCommand::kMaxDays)
                          .arg(parser.value(kDaysOption))};
    return days;
}

QString numbers(const QList<int> &values)
{
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts.join(u' ');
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
        "      list, their descriptions and the number of clocks. Rows that ring\n"
        "      at the same time of the same zone with the same kind and pattern's\n"
        "      length make one ring. CSV has the header\n"
        "      date;time;zone;kind;siren;profiles;rows;descriptions;clocks.\n"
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
    const auto read =
        ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead, FolderTexts::delivered());
    if (!read)
        return CliExit::unusable(kName, read.error().message);
    const TextTable &texts = *read;
    DeviceList list;
    if (auto loaded = list.loadExisting(files.list(), texts); !loaded)
        return CliExit::unusable(kName, loaded.error().message);
    const auto plan = PlanFile::load(files.plan());
    if (!plan)
        return CliExit::unusable(kName, plan.error().message);
    const auto rings =
        FleetRings::of(list, plan->plan, FleetRings::readProfiles(texts, folder), texts, *first, *days);
    if (!rings)
        return CliExit::unusable(kName, rings.error().message);

    if (*format == OutputFormat::Kind::Ics) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return CliExit::failure(kName, out.errorString());
        out.write(RingsCalendar::write(*rings, QDateTime::currentDateTimeUtc()));
        return CliExit::kSuccess;
    }
    QList<QStringList> rows;
    rows.reserve(rings->size());
    for (const Ring &ring : *rings) {
        rows.append({ring.date.toString(Qt::ISODate), ring.time.toString(QStringLiteral("HH:mm")),
                     RingsCalendar::zoneId(ring), Ring::word(ring.kind),
                     QString::number(ring.sirenTenths / 10.0, 'f', 1), numbers(ring.profiles),
                     numbers(ring.rows), ring.descriptions.join(QStringLiteral(", ")),
                     QString::number(ring.clocks)});
    }
    using Type = OutputFormat::Column::Type;
    const QList<OutputFormat::Column> columns {
        {QStringLiteral("date")}, {QStringLiteral("time")},         {QStringLiteral("zone")},
        {QStringLiteral("kind")}, {QStringLiteral("siren")},        {QStringLiteral("profiles")},
        {QStringLiteral("rows")}, {QStringLiteral("descriptions")}, {QStringLiteral("clocks"), Type::Number}};
    QTextStream out(stdout);
    OutputFormat::write(out, *format, columns, rows);
    return CliExit::kSuccess;
}
