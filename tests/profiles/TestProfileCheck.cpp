/*
 * Feeds ProfileCheck small schedules and altered copies of the default profile file, and compares
 * the warnings it returns, order included, with those in the test tables. Schedules come from
 * rows(), file texts from changing or cutting defaultLines(), and expected warnings from
 * rowFinding() and lineFinding(), so a test row shows just what matters for its case. A warning
 * holds a text entry, the values for that entry's placeholders, and either the schedule rows to
 * mark or a file line with its field. The last tests turn warnings into text through a TextTable
 * loaded from a temporary file.
 */
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileCheck.h"
#include "profiles/TimeZones.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QTemporaryDir>
#include <QTest>

// The test tables below pass lists of findings through addColumn and QFETCH, which need the type
// known to Qt's meta-type system. The macro has to stand outside any namespace, hence its place
// above the unnamed one.
Q_DECLARE_METATYPE(QList<Finding>)

namespace {

using Rows = std::array<ScheduleRow, Profile::kScheduleRows>;

// Rows given as "row=time/length", the others empty slots.
Rows rows(const QStringList &set)
{
    // Starting from the default schedule leaves each row not named in the set at "__:__" with
    // length "0", which the checks take as an empty slot.
    Rows result = Profile::defaults().schedule;
    for (const QString &each : set) {
        // The row number counts from 1 and has to lie within 1 to 20, because row - 1 indexes the
        // array directly.
        const int row = each.section(u'=', 0, 0).toInt();
        const QString value = each.section(u'=', 1);
        // The time ends at the first slash and the length is the rest, so "5=07:45:00/0" gives the
        // time "07:45:00" and the length "0". Neither is trimmed or checked here, which lets the
        // tables hand over malformed cells such as " 5".
        result[row - 1].time = value.section(u'/', 0, 0);
        result[row - 1].length = value.section(u'/', 1);
    }
    return result;
}

Finding rowFinding(int entry, const QStringList &values, const QList<int> &marked)
{
    return Finding {entry, values, marked, 0};
}

// The field a warning about a file line names, so that the operator knows
// which control to look at.
int subjectOf(int line)
{
    if (line == 101)
        return BrightnessField;
    if (line >= 102 && line <= 116)
        return SirenField;
    if (line == 117)
        return VolumeField;
    if (line == 118)
        return TimeServerField;
    if (line == 119)
        return DaylightSavingField;
    // The zone's label (120) and its index (121) are two lines for one control, so both lead the
    // operator to the same field.
    if (line == 120 || line == 121)
        return TimeZoneField;
    return 0;
}

Finding lineFinding(int entry, int line, QStringList values)
{
    values.prepend(QString::number(line));
    return Finding {entry, values, {}, line, subjectOf(line)};
}

// The lines of the default profile as the program writes it.
QStringList defaultLines()
{
    return Profile::defaults().toLines();
}

} // namespace

class TestProfileCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each schedule check with the warning it gives and the rows it marks.
    void schedule_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QList<Finding>>("expected");

        QTest::newRow("default profile") << QStringList {} << QList<Finding> {};
        QTest::newRow("three shifts with breaks")
            << QStringList {"1=06:00/0", "2=09:00/15", "3=11:30/30", "4=14:00/0", "7=22:00/0"}
            << QList<Finding> {};
        QTest::newRow("empty slots between rows do not count")
            << QStringList {"2=08:00/0", "9=12:00/0", "20=23:59/0"} << QList<Finding> {};

        // Each row is compared with the filled row before it, not with the latest time so far.
        // 12:30 after 14:00 is reported once, and 22:00 after 12:30 is in order again.
        QTest::newRow("out of order") << QStringList {"1=06:00/0", "2=14:00/0", "3=12:30/0", "4=22:00/0"}
                                      << QList<Finding> {rowFinding(RowsOutOfOrder, {"2", "3"}, {2, 3})};
        QTest::newRow("out of order across an empty slot")
            << QStringList {"1=21:30/0", "3=12:30/0"}
            << QList<Finding> {rowFinding(RowsOutOfOrder, {"1", "3"}, {1, 3})};

        // Equal times are found even when the rows are not neighbours. They give RowsSameTime
        // alone, without an additional RowsOutOfOrder.
        QTest::newRow("same time twice")
            << QStringList {"1=06:00/0", "4=06:00/0"}
            << QList<Finding> {rowFinding(RowsSameTime, {"1", "4", "06:00"}, {1, 4})};
        // Later duplicates are each paired with the first row of that time: 1 with 2 and 1 with 3,
        // but not 2 with 3.
        QTest::newRow("same time three times")
            << QStringList {"1=06:00/0", "2=06:00/0", "3=06:00/0"}
            << QList<Finding> {rowFinding(RowsSameTime, {"1", "2", "06:00"}, {1, 2}),
                               rowFinding(RowsSameTime, {"1", "3", "06:00"}, {1, 3})};

        // The break from 11:30 lasts 30 minutes, until 12:00, and so covers the entry at 11:50.
        // The values name both rows and the time of the entry that is run into.
        QTest::newRow("break runs into the next entry")
            << QStringList {"1=11:30/30", "2=11:50/0"}
            << QList<Finding> {rowFinding(BreakRunsIntoNext, {"1", "2", "11:50"}, {1, 2})};
        // The break check follows the clock, not the row numbers. Row 2 runs from 12:00 to 12:30,
        // and the next time of the day is 12:10 in row 4, although row 3 stands between them. The
        // finding about the order comes first in the list.
        QTest::newRow("next entry in time, not in rows")
            << QStringList {"1=06:00/0", "2=12:00/30", "3=14:00/0", "4=12:10/0"}
            << QList<Finding> {rowFinding(RowsOutOfOrder, {"3", "4"}, {3, 4}),
                               rowFinding(BreakRunsIntoNext, {"2", "4", "12:10"}, {2, 4})};
        // The end of a break is exclusive: 11:30 plus 30 minutes is 12:00, exactly when the next
        // entry starts, and that is no overlap.
        QTest::newRow("break ending as the next begins")
            << QStringList {"1=11:30/30", "2=12:00/0"} << QList<Finding> {};

        // Counted in minutes of the day, 23:50 is 1430, and 15 more make 1445, beyond the 1440 of
        // a full day. The next row has 23:30, or 1410, plus 30, which ends exactly at 1440 and
        // passes.
        QTest::newRow("break past midnight")
            << QStringList {"1=23:50/15"} << QList<Finding> {rowFinding(BreakPastMidnight, {"1"}, {1})};
        QTest::newRow("break ending at midnight") << QStringList {"1=23:30/30"} << QList<Finding> {};

        // A readable time has two digits for the hour and two for the minute. The finding repeats
        // the cell as typed, so the operator can recognise it.
        QTest::newRow("time without leading zero")
            << QStringList {"5=7:45/0"} << QList<Finding> {rowFinding(TimeNotReadable, {"5", "7:45"}, {5})};
        QTest::newRow("hour 24") << QStringList {"5=24:00/0"}
                                 << QList<Finding> {rowFinding(TimeNotReadable, {"5", "24:00"}, {5})};
        QTest::newRow("seconds") << QStringList {"5=07:45:00/0"}
                                 << QList<Finding> {rowFinding(TimeNotReadable, {"5", "07:45:00"}, {5})};
        // An empty slot is the whole text "__:__". A cell with just one digit missing counts as an
        // unreadable time and is not skipped.
        QTest::newRow("underscore that is not an empty slot")
            << QStringList {"5=_7:45/0"} << QList<Finding> {rowFinding(TimeNotReadable, {"5", "_7:45"}, {5})};
        QTest::newRow("dot for the colon")
            << QStringList {"5=07.45/0"} << QList<Finding> {rowFinding(TimeNotReadable, {"5", "07.45"}, {5})};

        QTest::newRow("length not a number")
            << QStringList {"6=08:00/ 5"} << QList<Finding> {rowFinding(LengthNotTaken, {"6", " 5"}, {6})};
        QTest::newRow("length of three digits")
            << QStringList {"6=08:00/100"} << QList<Finding> {rowFinding(LengthNotTaken, {"6", "100"}, {6})};
        // The length is checked even where the row has no time, so skipping empty slots must not
        // skip this check.
        QTest::newRow("negative length on an empty slot")
            << QStringList {"6=__:__/-5"} << QList<Finding> {rowFinding(LengthNotTaken, {"6", "-5"}, {6})};
        // The upper edge of the accepted lengths: 99 still has two digits, while 100 above is
        // refused. 08:00 plus 99 minutes is 09:39, so no other check has a reason to report the
        // row.
        QTest::newRow("length 99 is taken") << QStringList {"6=08:00/99"} << QList<Finding> {};
    }
    void schedule()
    {
        QFETCH(QStringList, set);
        QFETCH(QList<Finding>, expected);
        // The lists are compared element by element, so the order of the findings is part of what
        // is tested, not just their presence.
        QCOMPARE(ProfileCheck::schedule(rows(set)), expected);
    }

    void dayEntries()
    {
        // Row 3 drops out because "7:45" is not readable, and the default rows because they are
        // empty. Row 6 stays, since a length that cannot be read costs an entry its length but not
        // its place in the day.
        const auto entries =
            ProfileCheck::dayEntries(rows({"2=12:30/30", "3=7:45/0", "5=14:00/0", "6=23:00/x"}));
        // Each entry holds the row counted from 1, the start in minutes since midnight, the length
        // and the time as text: 12:30 becomes 12 * 60 + 30 = 750.
        const QList<ProfileCheck::DayEntry> expected {
            {2, 12 * 60 + 30, 30, "12:30"}, {5, 14 * 60, 0, "14:00"}, {6, 23 * 60, 0, "23:00"}};
        QCOMPARE(entries, expected);
    }

    // The lines the editor shows otherwise than the clock receives them.
    void lines_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Finding>>("expected");

        QTest::newRow("volume as written") << 117 << "3" << QList<Finding> {};
        QTest::newRow("volume with a blank")
            << 117 << " 3" << QList<Finding> {lineFinding(ShownDifferently, 117, {"3", " 3"})};
        // The editor limits the volume to 9, so "12" appears there as 9 while the clock gets the
        // text of the file.
        QTest::newRow("volume of two digits")
            << 117 << "12" << QList<Finding> {lineFinding(ShownDifferently, 117, {"9", "12"})};
        // A volume has to match as text: "03" is reported although its number is 3. The duration
        // "+7" further down passes, because durations are compared as numbers.
        QTest::newRow("volume with a leading zero")
            << 117 << "03" << QList<Finding> {lineFinding(ShownDifferently, 117, {"3", "03"})};
        QTest::newRow("brightness 150")
            << 101 << "150" << QList<Finding> {lineFinding(ShownDifferently, 101, {"100", "150"})};
        QTest::newRow("brightness below 0")
            << 101 << "-5" << QList<Finding> {lineFinding(ShownDifferently, 101, {"0", "-5"})};
        // The editor's reader takes "$20" as a hexadecimal number, so this is not NotANumber. The
        // objection is that the clock does not take it, and the finding carries just the text from
        // the file.
        QTest::newRow("brightness in hexadecimal")
            << 101 << "$20" << QList<Finding> {lineFinding(NotTakenByClock, 101, {"$20"})};
        QTest::newRow("brightness with a blank")
            << 101 << " 50" << QList<Finding> {lineFinding(NotTakenByClock, 101, {" 50"})};
        QTest::newRow("brightness not a number")
            << 101 << "half" << QList<Finding> {lineFinding(NotANumber, 101, {"half"})};
        QTest::newRow("duration beyond 99")
            << 110 << "150" << QList<Finding> {lineFinding(ShownDifferently, 110, {"99", "150"})};
        QTest::newRow("duration with a sign is the same number") << 102 << "+7" << QList<Finding> {};
        QTest::newRow("daylight saving off") << 119 << "0" << QList<Finding> {};
        // Daylight saving is on for the text "1" and off for other texts, so "2" and "DST" both
        // appear as 0 in the editor.
        QTest::newRow("daylight saving 2")
            << 119 << "2" << QList<Finding> {lineFinding(ShownDifferently, 119, {"0", "2"})};
        QTest::newRow("daylight saving as a word")
            << 119 << "DST" << QList<Finding> {lineFinding(ShownDifferently, 119, {"0", "DST"})};
        QTest::newRow("time server is text for both") << 118 << "pool.ntp.org" << QList<Finding> {};
        QTest::newRow("zone label of another zone")
            << 120 << "(GMT+1:00) Europe/Bratislava"
            << QList<Finding> {
                   lineFinding(ShownDifferently, 120, {"(GMT0:00) GMT", "(GMT+1:00) Europe/Bratislava"})};
        // Labels with the same offset count as equal, so a different city name alone gives no
        // warning.
        QTest::newRow("zone label of another name, same offset")
            << 120 << "(GMT0:00) Europe/London" << QList<Finding> {};
        QTest::newRow("zone index not a number")
            << 121 << "GMT" << QList<Finding> {lineFinding(NotANumber, 121, {"GMT"})};
        QTest::newRow("zone index outside the list")
            << 121 << "700" << QList<Finding> {lineFinding(ShownDifferently, 120, {"", "(GMT0:00) GMT"})};
    }
    void lines()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QList<Finding>, expected);
        QStringList file = defaultLines();
        // Lines count from 1 in the tables and in the findings, the list from 0.
        file[line - 1] = text;
        QCOMPARE(ProfileCheck::lines(file), expected);
    }

    void shortFiles_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<Finding>>("expected");
        QTest::newRow("121 lines") << 121 << QList<Finding> {};
        // Both readers go without the zone index; the editor then shows the
        // default zone, which is the file's.
        QTest::newRow("120 lines") << 120 << QList<Finding> {};
        QTest::newRow("119 lines: +0000 for both") << 119 << QList<Finding> {};
        QTest::newRow("118 lines") << 118 << QList<Finding> {lineFinding(LineMissing, 119, {})};
        QTest::newRow("empty") << 0 << QList<Finding> {lineFinding(LineMissing, 1, {})};
    }
    void shortFiles()
    {
        QFETCH(int, count);
        QFETCH(QList<Finding>, expected);
        QCOMPARE(ProfileCheck::lines(defaultLines().mid(0, count)), expected);
    }

    void a120LineFileWithAnotherZone()
    {
        QStringList file = defaultLines().mid(0, 120);
        file[119] = TimeZones::item(335);
        QCOMPARE(ProfileCheck::lines(file),
                 QList<Finding> {
                     lineFinding(ShownDifferently, 120, {TimeZones::item(301), TimeZones::item(335)})});
    }

    // A whole file: its schedule from the time and length lines, then its lines.
    void file()
    {
        QStringList file = defaultLines();
        file[1] = QStringLiteral("12:00"); // row 1
        file[2] = QStringLiteral("30");
        file[6] = QStringLiteral("12:15"); // row 2
        file[116] = QStringLiteral(" 3");
        QCOMPARE(ProfileCheck::file(file),
                 (QList<Finding> {rowFinding(BreakRunsIntoNext, {"1", "2", "12:15"}, {1, 2}),
                                  lineFinding(ShownDifferently, 117, {"3", " 3"})}));
        // A file cut short in the schedule: the rows it lacks are empty slots.
        QCOMPARE(ProfileCheck::file(file.mid(0, 8)),
                 (QList<Finding> {rowFinding(BreakRunsIntoNext, {"1", "2", "12:15"}, {1, 2}),
                                  lineFinding(LineMissing, 9, {})}));
    }

    // The entry's %1, %2, … take the values in one pass: a value holding "%1"
    // stays as it is, a placeholder without a value too.
    void wording_data()
    {
        QTest::addColumn<QString>("entry"); // empty: the text file lacks it
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("text");
        QTest::newRow("in order") << "Rows %1 and %2 at %3" << QStringList {"1", "4", "06:00"}
                                  << "Rows 1 and 4 at 06:00";
        QTest::newRow("out of order")
            << "%3: %2 after %1" << QStringList {"1", "4", "06:00"} << "06:00: 4 after 1";
        // Filling one placeholder after the other, as chained QString::arg calls do, would put "x"
        // into the inserted "%2" as well and give "„x“ and x".
        QTest::newRow("value holding a placeholder")
            << "„%1“ and %2" << QStringList {"%2", "x"} << "„%2“ and x";
        QTest::newRow("placeholder without a value") << "%1 %2 100%" << QStringList {"a"} << "a %2 100%";
        // Not the key and the bare values: the compiled-in wording.
        QTest::newRow("entry missing")
            << "" << QStringList {"1", "%2"}
            << Wording::fill(TextTable::builtIn().entry(RowsSameTime), {"1", "%2"});
    }
    void wording()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, values);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("texts.ini"));
        QStringList lines {QStringLiteral("[MAIN]")};
        // T101 is the key of RowsSameTime. Leaving the line out, rather than writing an empty one,
        // makes the table fall back to its built-in wording.
        if (!entry.isEmpty())
            lines << QStringLiteral("T101=") + entry;
        QVERIFY(TextFile::write(path, lines).ok());
        QCOMPARE((Finding {RowsSameTime, values, {}, 0}.text(TextTable::load(path))), text);
    }

    // A warning about a file line names its field before the rest, as in
    // "brightness: the editor shows 100, the clock receives 150"; the line
    // number alone left the operator to count the file's lines.
    void subjectNamesTheField_data()
    {
        QTest::addColumn<QString>("subject"); // empty: the compiled-in name stands in
        QTest::addColumn<QString>("text");
        QTest::newRow("named") << "brightness"
                               << "brightness: 100 for 150 (101)";
        QTest::newRow("name missing")
            << "" << TextTable::builtIn().entry(BrightnessField) + ": 100 for 150 (101)";
    }
    void subjectNamesTheField()
    {
        QFETCH(QString, subject);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("texts.ini"));
        // T106 is the wording of ShownDifferently and T300 the name of the brightness field. With
        // the values {"101", "100", "150"} this pattern gives "100 for 150 (101)", and the name
        // goes in front with a colon.
        QStringList lines {QStringLiteral("[MAIN]"), QStringLiteral("T106=%2 for %3 (%1)")};
        if (!subject.isEmpty())
            lines << QStringLiteral("T300=") + subject;
        QVERIFY(TextFile::write(path, lines).ok());
        const QList<Finding> found = ProfileCheck::lines([] {
            QStringList file = defaultLines();
            file[100] = QStringLiteral("150");
            return file;
        }());
        // A failed comparison leaves the test at once, so first() below is not reached with an
        // empty list.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().text(TextTable::load(path)), text);
    }
};

QTEST_MAIN(TestProfileCheck)
#include "TestProfileCheck.moc"
