/*
 * Reads the week plan from INI bytes and writes it back as text lines. Reading makes two passes:
 * Reader::readLines() goes over the raw lines for what the INI parser would pass over, then
 * Reader::read() turns the parsed sections into a WeekPlan, and the first mistake ends either
 * pass. Writing goes the other way, through lines(), after the plan has been checked. The key
 * names and the date and time formats are shared by both directions, so a change to one of them
 * also changes which existing files can be read.
 */
#include "plan/PlanFile.h"

#include "platform/IniFile.h"
#include "platform/IntegerText.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

const QString kPlanSection = QStringLiteral("Plan");
const QString kHolidaySection = QStringLiteral("Holiday");
const QString kPeriodPrefix = QStringLiteral("Period");
const QString kHolidaysKey = QStringLiteral("Holidays");
const QString kAutoSendKey = QStringLiteral("AutoSend");
const QString kNameKey = QStringLiteral("Name");
const QString kFromKey = QStringLiteral("From");
const QString kToKey = QStringLiteral("To");
const QString kOthersKey = QStringLiteral("*");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm");

// Section and key names are compared through this; values such as "0" and "1" are compared
// exactly.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Reads the sections one after the other and stops at the first mistake,
// which it words with the file and line.
class Reader
{
public:
    explicit Reader(QString path) : m_path(std::move(path)) { }

    // The lines that the INI reader passes over, which would let a typo
    // pass unseen: a line that is no section, key or comment (";"), a key
    // before any section, and a carriage return inside a line (a lone CR
    // splits a value, and the INI reader drops what follows it). Lines are
    // counted as the INI reader counts them up to the first such CR.
    Result<void> readLines(const QByteArray &bytes) const
    {
        // Decoded from the bytes again because the parsed INI no longer holds the lines that this
        // pass looks for.
        const auto decoded = TextCodec::decode(bytes);
        if (!decoded)
            return decoded.error();
        const QStringList lines = decoded->text.split(u'\n');
        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            QStringView line(lines.at(i));
            // One CR at the end belongs to a CR LF line end. After it is taken off, another CR can
            // only stand inside the line, as in "1=9\r2=10".
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.contains(u'\r'))
                return failure(number, Wording::text(PlanCarriageReturn));
            const QStringView trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(u';'))
                continue;
            // Text after the bracket is allowed, as in "[Plan] ; note". A line without a closing
            // bracket goes on to the key test, where "[Plan" fails for want of an equals sign.
            if (trimmed.startsWith(u'[') && trimmed.lastIndexOf(u']') > 0) {
                inSection = true;
                continue;
            }
            const qsizetype equals = line.indexOf(u'=');
            // Refuses a line without an equals sign (-1), one that starts with it (0), and one
            // with only blanks before it, such as "  =9".
            if (equals <= 0 || line.left(equals).trimmed().isEmpty())
                return failure(number, Wording::format(PlanNotKeyValue, {trimmed.toString()}));
            if (!inSection)
                return failure(
                    number, Wording::format(PlanKeyBeforeSection, {line.left(equals).trimmed().toString()}));
        }
        return {};
    }

    // Fills a fresh plan section by section. On an error the half-filled plan is dropped with the
    // return, so a caller gets a whole plan or none.
    Result<WeekPlan> read(const IniFile &ini)
    {
        WeekPlan plan;
        // Kept in step with plan.periods: entry i is the section line of period i. Both are
        // appended together below, and the overlap error relies on it.
        QList<int> periodLines; // the section line of each period, for errors
        QSet<QString> seen;
        for (const IniFile::SectionLines &section : ini.layout()) {
            // Folded to lower case, so "[Saturday]" and "[SATURDAY]" count as the same section
            // given twice.
            const QString key = section.name.toLower();
            if (seen.contains(key))
                return failure(section.line, Wording::format(PlanSectionTwice, {section.name}));
            seen.insert(key);
            // Has to run before the section is read: the readers below take keys one by one, and
            // with a repeated key one of the two values would be lost without a word.
            if (auto keys = uniqueKeys(section); !keys)
                return keys.error();

            if (same(section.name, kPlanSection)) {
                if (auto read = readPlan(section, plan); !read)
                    return read.error();
            } else if (same(section.name, kHolidaySection)) {
                // No other keys are named here, so in a holiday or weekday section anything but a
                // profile number or "*" is an error.
                if (auto read = readMapping(section, {}, plan.holiday); !read)
                    return read.error();
            } else if (const int day = weekday(section.name); day >= 0) {
                if (auto read = readMapping(section, {}, plan.weekdays.at(static_cast<std::size_t>(day)));
                    !read)
                    return read.error();
            } else if (isPeriod(section.name)) {
                auto period = readPeriod(section);
                if (!period)
                    return period.error();
                plan.periods.append(std::move(*period));
                periodLines.append(section.line);
            } else {
                return failure(section.line, Wording::format(PlanUnknownSection, {section.name}));
            }
        }
        // Only possible once all periods are read, since they may stand in any order of dates. The
        // error points at the line of the second period of the pair and names the first with its
        // dates.
        if (const auto overlap = plan.firstOverlap()) {
            const PlanPeriod &first = plan.periods.at(overlap->first);
            return failure(periodLines.at(overlap->second),
                           Wording::format(PlanPeriodsOverlap,
                                           {first.name, first.from.toString(kDateFormat),
                                            first.to.toString(kDateFormat)}));
        }
        return plan;
    }

private:
    // Words each of the reader's errors: the line number goes round the reason, then the file's
    // path round both.
    [[nodiscard]] Error failure(int line, const QString &reason) const
    {
        return Error {
            ProfileFile::errorInFile(m_path, Wording::format(ErrorOnLine, {QString::number(line), reason}))};
    }

    // Compares spellings only: "Name" and "NAME" clash here, while "1" and "01" pass and are
    // caught by readMapping().
    Result<void> uniqueKeys(const IniFile::SectionLines &section) const
    {
        QSet<QString> keys;
        for (const IniFile::KeyLine &key : section.keys) {
            const QString folded = key.key.toLower();
            if (keys.contains(folded))
                return failure(key.line, Wording::format(PlanKeyTwice, {key.key, section.name}));
            keys.insert(folded);
        }
        return {};
    }

    // Gives the index into WeekPlan::kWeekdayNames, which is also the index into plan.weekdays, or
    // -1 for a name that is no weekday.
    static int weekday(const QString &name)
    {
        for (std::size_t day = 0; day < WeekPlan::kWeekdayNames.size(); ++day) {
            if (same(name, QLatin1String(WeekPlan::kWeekdayNames.at(day))))
                return static_cast<int>(day);
        }
        return -1;
    }

    // The number only has to be 1 or more; it is not kept. Period2 and Period7 without the others
    // are accepted, while Period0 ends up as an unknown section.
    static bool isPeriod(const QString &name)
    {
        if (!name.startsWith(kPeriodPrefix, Qt::CaseInsensitive))
            return false;
        const auto number =
            IntegerText::parse(name.mid(kPeriodPrefix.size()), IntegerText::Mode::CommandLine);
        return number && *number >= 1;
    }

    // Used for both sides of a mapping line. For "1=9" it is called with "1" and then with "9",
    // and a number outside the range is reported with the text as written.
    Result<int> profile(const IniFile::KeyLine &key, const QString &text) const
    {
        const auto number = IntegerText::parse(text, IntegerText::Mode::CommandLine);
        if (!number || *number < 1 || *number > ProfileFile::kProfileCount)
            return failure(
                key.line,
                Wording::format(PlanUnknownProfile, {text, QString::number(ProfileFile::kProfileCount)}));
        return *number;
    }

    Result<void> readPlan(const IniFile::SectionLines &section, WeekPlan &plan) const
    {
        for (const IniFile::KeyLine &key : section.keys) {
            if (same(key.key, kHolidaysKey)) {
                // The value must be exactly one character, 0 or 1; "yes" or "01" is an error and
                // not taken as true.
                if (key.value != u"0" && key.value != u"1")
                    return failure(key.line, Wording::format(PlanHolidaysValue, {key.value}));
                plan.holidays = key.value == u"1";
            } else if (same(key.key, kAutoSendKey)) {
                // An empty value is a valid way to say that there is no nightly send, and it is
                // what lines() writes for a plan without one. It has to be caught before the time
                // is parsed, which would refuse it.
                if (key.value.isEmpty()) {
                    plan.autoSend.reset();
                    continue;
                }
                // A time that does not exist, such as 25:00, comes back invalid and is reported
                // with the value as written.
                const QTime time = QTime::fromString(key.value, kTimeFormat);
                if (!time.isValid())
                    return failure(key.line, Wording::format(PlanAutoSendValue, {key.value}));
                plan.autoSend = time;
            } else {
                return failure(key.line, Wording::format(PlanUnknownKey, {key.key, section.name}));
            }
        }
        return {};
    }

    // The mapping keys of a section; `others` are the section's other keys,
    // which the caller reads.
    Result<void> readMapping(const IniFile::SectionLines &section, const QStringList &others,
                             ProfileMapping &mapping) const
    {
        // Keyed by the parsed number and not by the spelling, so that a second mapping of a
        // profile can name the line of the first.
        QHash<int, int> lines; // the line of each profile mapped
        for (const IniFile::KeyLine &key : section.keys) {
            // The caller's own keys, such as From and To in a period, are passed over; without
            // this they would be reported as unknown.
            bool isOther = false;
            for (const QString &other : others)
                isOther = isOther || same(key.key, other);
            if (isOther)
                continue;
            // Tested before the key is read as a number, which "*" is not. Its target must still
            // be a valid profile.
            if (key.key == kOthersKey) {
                auto to = profile(key, key.value);
                if (!to)
                    return to.error();
                mapping.others = *to;
                continue;
            }
            // Tells two mistakes apart: a key that is no number, such as "Nmae", is an unknown
            // key, while a number out of range, such as 99, goes on to profile() and is an unknown
            // profile.
            if (!IntegerText::parse(key.key, IntegerText::Mode::CommandLine))
                return failure(key.line, Wording::format(PlanUnknownKey, {key.key, section.name}));
            auto from = profile(key, key.key);
            if (!from)
                return from.error();
            auto to = profile(key, key.value);
            if (!to)
                return to.error();
            // "1" and "01" name one profile: the later one used to win.
            if (const auto earlier = lines.constFind(*from); earlier != lines.cend())
                return failure(
                    key.line,
                    Wording::format(PlanProfileTwice,
                                    {QString::number(*from), section.name, QString::number(*earlier)}));
            lines.insert(*from, key.line);
            mapping.named.insert(*from, *to);
        }
        return {};
    }

    // Takes the first key of that name, which is the only one because uniqueKeys() has already
    // passed the section.
    Result<QDate> date(const IniFile::SectionLines &section, const QString &name) const
    {
        for (const IniFile::KeyLine &key : section.keys) {
            if (!same(key.key, name))
                continue;
            // Checks the calendar as well as the form: 2026-02-30 is refused.
            const QDate value = QDate::fromString(key.value, kDateFormat);
            if (!value.isValid())
                return failure(key.line, Wording::format(PlanDateValue, {name, key.value}));
            return value;
        }
        // A key that is missing has no line of its own, so the error names the section's line.
        return failure(section.line, Wording::format(PlanNoDate, {section.name, name}));
    }

    Result<PlanPeriod> readPeriod(const IniFile::SectionLines &section) const
    {
        PlanPeriod period;
        // The section's name, such as "Period1", serves as the name where the Name key is missing
        // or empty, so that errors and wording have something to show.
        period.name = section.name;
        for (const IniFile::KeyLine &key : section.keys) {
            if (same(key.key, kNameKey) && !key.value.isEmpty())
                period.name = key.value;
        }
        auto from = date(section, kFromKey);
        if (!from)
            return from.error();
        auto to = date(section, kToKey);
        if (!to)
            return to.error();
        // Equal dates pass and make a period of one day, as both ends are included. Only an end
        // before the start is refused.
        if (*to < *from) {
            // The error should point at the To key; the section's line is just the starting value
            // of the search.
            int line = section.line;
            for (const IniFile::KeyLine &key : section.keys) {
                if (same(key.key, kToKey))
                    line = key.line;
            }
            return failure(line,
                           Wording::format(PlanPeriodBackwards,
                                           {to->toString(kDateFormat), from->toString(kDateFormat)}));
        }
        period.from = *from;
        period.to = *to;
        // Name, From and To are handed over as known keys; any further key must be a mapping.
        if (auto read = readMapping(section, {kNameKey, kFromKey, kToKey}, period.mapping); !read)
            return read.error();
        return period;
    }

    QString m_path;
};

// An empty mapping adds nothing, not even its section line, so days that the plan leaves alone do
// not appear in the file.
void addMapping(QStringList &lines, const QString &section, const ProfileMapping &mapping)
{
    if (mapping.isEmpty())
        return;
    lines.append(u'[' + section + u']');
    for (auto it = mapping.named.cbegin(); it != mapping.named.cend(); ++it)
        lines.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
    // 0 stands for no rule for the other profiles, as valid profile numbers start at 1.
    if (mapping.others != 0)
        lines.append(QStringLiteral("*=%1").arg(mapping.others));
}

// A value that the reader would take its quotes off keeps them inside a
// pair of its own.
QString quotedIfNeeded(QString value)
{
    // A line break inside a name would end the Name line and turn the rest into a line of its own,
    // which readLines() may refuse at the next load.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    // The name "Leto" typed with its quotes is written as ""Leto"", so that the outer pair is
    // taken off on reading and the inner one stays. A lone quote has no partner and is left as it
    // is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return u'"' + value + u'"';
    return value;
}

} // namespace

Result<PlanFile::Loaded> PlanFile::load(const QString &path)
{
    Loaded loaded;
    // Returns the default Loaded: no file is not an error. A file that exists but cannot be read
    // or understood is one, and never passes for an empty plan.
    if (!QFileInfo::exists(path))
        return loaded;
    const auto bytes = RegularFile::readAll(path, kMaxFileBytes);
    if (!bytes)
        return bytes.error();
    // Decoded here only to learn the encoding, which fromBytes() does not give back. Both work on
    // the same bytes, so plan and encoding belong to one state of the file.
    const auto decoded = TextFile::fromBytes(*bytes);
    if (!decoded)
        return decoded.error();
    auto plan = fromBytes(*bytes, path);
    if (!plan)
        return plan.error();
    loaded.plan = std::move(*plan);
    loaded.encoding = decoded->encoding;
    // Set last, so that exists is true only together with a plan that was read to the end.
    loaded.exists = true;
    return loaded;
}

Result<WeekPlan> PlanFile::fromBytes(const QByteArray &bytes, const QString &path)
{
    const auto ini = IniFile::fromBytes(bytes);
    if (!ini)
        return ini.error();
    Reader reader(path);
    // Runs before read(): a mistyped line that the INI parser has dropped is no longer in its
    // layout, and read() could not report it.
    if (auto lines = reader.readLines(bytes); !lines)
        return lines.error();
    return reader.read(*ini);
}

QStringList PlanFile::lines(const WeekPlan &plan)
{
    // The Plan section is always written with both keys, even at their defaults, so a file for an
    // empty plan has three lines: "[Plan]", the Holidays key and "AutoSend=" with nothing after
    // it.
    QStringList lines {u'[' + kPlanSection + u']', kHolidaysKey + QLatin1String(plan.holidays ? "=1" : "=0"),
                       kAutoSendKey + u'=' +
                           (plan.autoSend ? plan.autoSend->toString(kTimeFormat) : QString())};
    for (std::size_t day = 0; day < plan.weekdays.size(); ++day)
        addMapping(lines, QLatin1String(WeekPlan::kWeekdayNames.at(day)), plan.weekdays.at(day));
    addMapping(lines, kHolidaySection, plan.holiday);
    // Periods are numbered anew by their place, from 1. A file with Period2 and Period7 is written
    // back with Period1 and Period2.
    for (qsizetype i = 0; i < plan.periods.size(); ++i) {
        const PlanPeriod &period = plan.periods.at(i);
        lines.append(QStringLiteral("[%1%2]").arg(kPeriodPrefix).arg(i + 1));
        lines.append(kNameKey + u'=' + quotedIfNeeded(period.name));
        lines.append(kFromKey + u'=' + period.from.toString(kDateFormat));
        lines.append(kToKey + u'=' + period.to.toString(kDateFormat));
        // The period's section line is already out, so its mapping goes to a list of its own and
        // the first line, an empty "[]", is cut off. An empty mapping leaves an empty list, from
        // which mid(1) takes nothing.
        QStringList mapping;
        addMapping(mapping, QString(), period.mapping);
        lines.append(mapping.mid(1));
    }
    return lines;
}

Result<void> PlanFile::write(const QString &path, const WeekPlan &plan, TextEncoding encoding)
{
    // A plan put together in memory has not been through the reader. Checking it first keeps the
    // old file in place when the new plan is refused.
    if (auto checked = plan.check(); !checked)
        return Error {ProfileFile::errorInFile(path, checked.error().message)};
    if (auto inside = FolderFiles::refuseLinkOut(path); !inside)
        return inside;
    // The same size limit as in load(), so that a file that is written is not too large to be read
    // again.
    return TextFile::write(path, lines(plan), encoding, kMaxFileBytes);
}
