/*
 * Pins down how a week plan turns a date into a profile mapping, and how that plan is read from
 * and written to its INI file. The Slovak holidays are checked first, since the day rule depends
 * on them, then the choice between weekday, holiday and period, then single mappings. The file
 * tests compare kExampleText with examplePlan(), which are the same plan as text and as a
 * structure, while the day rule tests use tellingPlan(), whose result gives away which rule was
 * applied. The tests share no plan, and those that touch the disk work in a temporary folder of
 * their own. Messages are compared word for word, so the English table has to be installed before
 * any test runs.
 */
#include "plan/PlanFile.h"
#include "plan/SlovakHolidays.h"
#include "plan/WeekPlan.h"
#include "platform/TextCodec.h"
#include "support/EnglishTexts.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A plan as an operator writes it, byte for byte as the program writes it; the period's
// name carries a letter of the 8-bit code page.
const QString kExampleText = QStringLiteral("[Plan]\r\n"
                                            "Holidays=1\r\n"
                                            "AutoSend=00:05\r\n"
                                            "[Saturday]\r\n"
                                            "1=9\r\n"
                                            "[Holiday]\r\n"
                                            "*=10\r\n"
                                            "[Period1]\r\n"
                                            "Name=Winter break \u010D\r\n"
                                            "From=2026-12-23\r\n"
                                            "To=2027-01-07\r\n"
                                            "*=10\r\n");

QByteArray ansi(const QString &text)
{
    // The result is dereferenced unchecked, so callers may pass only text that the 8-bit code page
    // can hold.
    return *TextCodec::encode(text, TextEncoding::Ansi);
}

// Has to stay equal to kExampleText field by field: one test compares the loaded plan with it,
// another the bytes written from it. A change to one needs the same change in the other.
WeekPlan examplePlan()
{
    WeekPlan plan;
    plan.holidays = true;
    plan.autoSend = QTime(0, 5);
    // Weekdays count from Monday at index 0, so Saturday, Qt's day 6, is index 5. This is the line
    // "1=9" under [Saturday].
    plan.weekdays.at(5).named.insert(1, 9);
    // `others` is the file's "*" line: it applies to each profile that has no line of its own.
    plan.holiday.others = 10;
    plan.periods.append(PlanPeriod {QStringLiteral("Winter break \u010D"), QDate(2026, 12, 23),
                                    QDate(2027, 1, 7), ProfileMapping {{}, 10}});
    return plan;
}

// A plan where every kind of day says which it is: weekday d makes profile 1
// into profile d (Monday 1 … Sunday 7), a holiday makes it 8, the period 9.
WeekPlan tellingPlan()
{
    WeekPlan plan;
    for (int day = 1; day <= WeekPlan::kDaysInWeek; ++day)
        plan.weekdays.at(static_cast<std::size_t>(day - 1)).named.insert(1, day);
    // Only profile 1 is named anywhere in this plan, so profile 2 can serve as the one that must
    // never change.
    plan.holiday.named.insert(1, 8);
    // The 0 for `others` means there is no "*" rule, so profiles not named here keep their number.
    // Both dates belong to the period.
    plan.periods.append(PlanPeriod {QStringLiteral("break"), QDate(2026, 12, 23), QDate(2027, 1, 7),
                                    ProfileMapping {{{1, 9}}, 0}});
    return plan;
}

} // namespace

// Qt runs a slot's _data twin first and then the slot once for each row. QFETCH finds a column by
// its name, so a renamed or retyped column must be changed in both. A failed QVERIFY or QCOMPARE
// leaves the slot at once, which is why later lines may rely on earlier checks.
class TestWeekPlan : public QObject
{
    Q_OBJECT

private slots:
    // The reasons below are the delivered English table's.
    void initTestCase() { installEnglishTexts(); }

    void easterSunday_data()
    {
        QTest::addColumn<QDate>("easter");
        // Published dates, the earliest and latest possible among them.
        for (const QDate &date :
             {QDate(1818, 3, 22), QDate(1943, 4, 25), QDate(2000, 4, 23), QDate(2008, 3, 23),
              QDate(2011, 4, 24), QDate(2019, 4, 21), QDate(2024, 3, 31), QDate(2025, 4, 20),
              QDate(2026, 4, 5), QDate(2027, 3, 28), QDate(2038, 4, 25), QDate(2285, 3, 22)})
            QTest::addRow("%d", date.year()) << date;
    }
    void easterSunday()
    {
        QFETCH(QDate, easter);
        QCOMPARE(SlovakHolidays::easterSunday(easter.year()), easter);
        // Checks the table rather than the calculation: a mistyped date that is no Sunday (Qt's
        // day 7) fails here.
        QCOMPARE(easter.dayOfWeek(), 7);
    }

    void holidays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("index");
        // The position in this list is the index expected of the holiday, so the order matters.
        // Easter 2026 is 5 April, which puts Good Friday, two days before, at index 2 and Easter
        // Monday, one day after, at index 3.
        const QList<QDate> dates2026 {QDate(2026, 1, 1),   QDate(2026, 1, 6),   QDate(2026, 4, 3),
                                      QDate(2026, 4, 6),   QDate(2026, 5, 1),   QDate(2026, 5, 8),
                                      QDate(2026, 7, 5),   QDate(2026, 8, 29),  QDate(2026, 9, 1),
                                      QDate(2026, 9, 15),  QDate(2026, 11, 1),  QDate(2026, 11, 17),
                                      QDate(2026, 12, 24), QDate(2026, 12, 25), QDate(2026, 12, 26)};
        for (int i = 0; i < dates2026.size(); ++i)
            QTest::addRow("%s", qPrintable(dates2026.at(i).toString(Qt::ISODate))) << dates2026.at(i) << i;
        // The two that move with Easter, in other years.
        QTest::newRow("good friday 2025") << QDate(2025, 4, 18) << 2;
        QTest::newRow("easter monday 2025") << QDate(2025, 4, 21) << 3;
        // Easter 2024 is 31 March, so the two holidays around it fall in different months: 29
        // March and 1 April.
        QTest::newRow("good friday 2024, in March") << QDate(2024, 3, 29) << 2;
        QTest::newRow("easter monday 2024, in April") << QDate(2024, 4, 1) << 3;
        QTest::newRow("easter monday 2027") << QDate(2027, 3, 29) << 3;
    }
    void holidays()
    {
        QFETCH(QDate, date);
        QFETCH(int, index);
        const auto holiday = SlovakHolidays::on(date);
        QVERIFY(holiday);
        QCOMPARE(holiday->index, index);
        // The index on() reports must also find the same date in the year's list, so the two
        // functions cannot drift apart.
        QCOMPARE(SlovakHolidays::inYear(date.year()).at(index).date, date);
    }

    void ordinaryDaysAreNoHolidays()
    {
        // holidays() shows that the expected dates are found; counting over the whole of 2026
        // shows that no further day is taken for one.
        int count = 0;
        for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1))
            count += SlovakHolidays::on(day) ? 1 : 0;
        QCOMPARE(count, SlovakHolidays::kCount);
        QVERIFY(
            !SlovakHolidays::on(QDate(2026, 4, 5))); // Easter Sunday is a Sunday, not a holiday of its own
        // An invalid date is answered with no holiday.
        QVERIFY(!SlovakHolidays::on(QDate()));
        // Strictly rising dates mean that no two holidays share a day and that the index follows
        // the calendar. The Easter pair cannot upset this: it lies between 20 March (Easter on 22
        // March) and 26 April (Easter on 25 April), so after 6 January and before 1 May.
        const auto year = SlovakHolidays::inYear(2031);
        QCOMPARE(year.size(), SlovakHolidays::kCount);
        for (int i = 1; i < year.size(); ++i)
            QVERIFY(year.at(i - 1).date < year.at(i).date);
    }

    void dayRule_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("holidays");
        QTest::addColumn<int>("kind");
        // What tellingPlan() makes of profile 1: 1 to 7 for the weekday, 8 for a holiday, 9 for
        // the period.
        QTest::addColumn<int>("profile1");
        const auto weekday = static_cast<int>(WeekPlan::DayKind::Weekday);
        const auto holiday = static_cast<int>(WeekPlan::DayKind::Holiday);
        const auto period = static_cast<int>(WeekPlan::DayKind::Period);
        // 14 to 20 December 2026 run Monday to Sunday, none a holiday.
        for (int day = 1; day <= 7; ++day)
            QTest::addRow("weekday %d", day) << QDate(2026, 12, 13 + day) << true << weekday << day;
        QTest::newRow("holiday on a Friday") << QDate(2026, 5, 1) << true << holiday << 8;
        // The Saturday rule would give 6, so 8 shows that the holiday comes before the weekday.
        QTest::newRow("holiday on a Saturday") << QDate(2026, 8, 29) << true << holiday << 8;
        // The same 1 May as above: with holidays switched off it is an ordinary Friday, hence 5.
        QTest::newRow("holidays off: the weekday") << QDate(2026, 5, 1) << false << weekday << 5;
        // 24 December is a holiday too, yet the result is 9 and not 8: a period comes before a
        // holiday.
        QTest::newRow("period over a holiday") << QDate(2026, 12, 24) << true << period << 9;
        QTest::newRow("period's first day") << QDate(2026, 12, 23) << true << period << 9;
        QTest::newRow("period over New Year: 31 December") << QDate(2026, 12, 31) << true << period << 9;
        QTest::newRow("period over New Year: 1 January") << QDate(2027, 1, 1) << true << period << 9;
        // The To date still counts. If it did not, this Thursday would give 4.
        QTest::newRow("period's last day, a Thursday") << QDate(2027, 1, 7) << true << period << 9;
        QTest::newRow("the day after the period") << QDate(2027, 1, 8) << true << weekday << 5;
        // A period holds for its own years only. 6 January 2027 lies inside it, but a year later
        // the date is just a holiday.
        QTest::newRow("Epiphany after a period") << QDate(2028, 1, 6) << true << holiday << 8;
    }
    void dayRule()
    {
        QFETCH(QDate, date);
        QFETCH(bool, holidays);
        QFETCH(int, kind);
        QFETCH(int, profile1);
        WeekPlan plan = tellingPlan();
        plan.holidays = holidays;
        const WeekPlan::DayRule rule = plan.dayRule(date);
        QCOMPARE(static_cast<int>(rule.kind), kind);
        // The rule carries the real day of the week even where a holiday or a period decided the
        // mapping.
        QCOMPARE(rule.weekday, date.dayOfWeek());
        QCOMPARE(rule.mapping.apply(1), profile1);
        // No kind of day maps profile 2: it stays.
        QCOMPARE(rule.mapping.apply(2), 2);
    }

    void mapping_data()
    {
        QTest::addColumn<int>("usual");
        QTest::addColumn<int>("profile");
        QTest::newRow("named") << 1 << 9;
        // Naming a profile onto itself keeps it out of the "*" rule, which would otherwise make it
        // 10.
        QTest::newRow("named onto itself") << 3 << 3;
        QTest::newRow("every other one") << 2 << 10;
        // A mapping is applied once, not followed: 1 becomes 9 and stays 9, although a usual
        // profile 9 becomes 10.
        QTest::newRow("the target of another") << 9 << 10;
    }
    void mapping()
    {
        QFETCH(int, usual);
        QFETCH(int, profile);
        const ProfileMapping mapping {{{1, 9}, {3, 3}}, 10};
        QCOMPARE(mapping.apply(usual), profile);
        QCOMPARE(ProfileMapping {}.apply(usual), usual);
    }

    void readsTheExample_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::newRow("8-bit code page") << ansi(kExampleText) << static_cast<int>(TextEncoding::Ansi);
        QTest::newRow("UTF-8 with its mark")
            << *TextCodec::encode(kExampleText, TextEncoding::Utf8) << static_cast<int>(TextEncoding::Utf8);
        QTest::newRow("UTF-16 with its mark") << *TextCodec::encode(kExampleText, TextEncoding::Utf16LE)
                                              << static_cast<int>(TextEncoding::Utf16LE);
        // Section and key names are matched in any case, blanks around keys and values are dropped
        // and a bare LF ends a line. Written again, this row too must come out in the form of
        // kExampleText.
        QTest::newRow("other case, blanks, LF only")
            << ansi(QStringLiteral(
                   "[plan]\nholidays = 1\nautosend= 00:05 \n[SATURDAY]\n 1 = 9\n[holiday]\n*=10\n"
                   "[period1]\nname=Winter break \u010D\nfrom=2026-12-23\nto=2027-01-07\n*=10\n"))
            << static_cast<int>(TextEncoding::Ansi);
    }
    void readsTheExample()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        const QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).plan();
        QVERIFY(TestFiles::writeBytes(path, bytes));
        const auto loaded = PlanFile::load(path);
        // error() is there only after a failed load, so the message is chosen by the same
        // condition.
        QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().message));
        QVERIFY(loaded->exists);
        QVERIFY(loaded->plan == examplePlan());
        QCOMPARE(static_cast<int>(loaded->encoding), encoding);

        // Written again, it keeps its encoding and its form.
        QVERIFY(PlanFile::write(path, loaded->plan, loaded->encoding));
        QCOMPARE(TestFiles::readBytes(path), *TextCodec::encode(kExampleText, loaded->encoding));
    }

    void writesTheExample()
    {
        const QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).plan();
        // With no encoding given, a new file is written in the 8-bit code page.
        QVERIFY(PlanFile::write(path, examplePlan()));
        QCOMPARE(TestFiles::readBytes(path), ansi(kExampleText));
    }

    void roundTrip()
    {
        // Covers what the example lacks: holidays off, no send time, a day with both named
        // profiles and a "*" line, and a period that maps nothing.
        WeekPlan plan = tellingPlan();
        plan.holidays = false;
        plan.autoSend.reset();
        plan.weekdays.at(0).others = 4;
        // The quotes are part of the name and must survive reading. The period is a single day,
        // with From equal to To, and lies clear of the plan's other period, as overlapping ones
        // are refused.
        plan.periods.append(
            PlanPeriod {QStringLiteral("\"quoted\""), QDate(2027, 2, 1), QDate(2027, 2, 1), {}});
        const auto read = PlanFile::fromBytes(ansi(PlanFile::lines(plan).join(QStringLiteral("\r\n"))), {});
        QVERIFY2(read, qPrintable(read ? QString() : read.error().message));
        QVERIFY(*read == plan);
    }

    void missingFileChangesNothing()
    {
        const QTemporaryDir dir;
        const auto loaded = PlanFile::load(FolderFiles(dir.path()).plan());
        // A missing file is no error: loading succeeds with an empty plan, and only `exists` tells
        // it from a file that was read.
        QVERIFY(loaded);
        QVERIFY(!loaded->exists);
        QVERIFY(!loaded->plan.mapsAnything());
        QVERIFY(!loaded->plan.autoSend);
        // 20 December to 9 January takes in weekends, holidays and the turn of the year, so each
        // kind of default rule is shown to leave all ten profiles alone.
        for (QDate day(2026, 12, 20); day < QDate(2027, 1, 10); day = day.addDays(1)) {
            for (int profile = 1; profile <= 10; ++profile)
                QCOMPARE(loaded->plan.dayRule(day).mapping.apply(profile), profile);
        }
    }

    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown key") << "[Plan]\nHolidays=1\nAutosend2=00:05\n"
                                     << 3 << "unknown key Autosend2";
        QTest::newRow("unknown key in a day") << "[Monday]\n1=2\nx=3\n" << 3 << "unknown key x";
        QTest::newRow("unknown section") << "[Plan]\n[Saturdy]\n1=9\n" << 2 << "unknown section [Saturdy]";
        QTest::newRow("section Period0") << "[Period0]\nFrom=2026-01-01\nTo=2026-01-02\n"
                                         << 1 << "unknown section [Period0]";
        QTest::newRow("mapping to an unknown profile") << "[Saturday]\n1=11\n"
                                                       << 2 << "unknown profile \"11\"";
        QTest::newRow("mapping from an unknown profile") << "[Saturday]\n\n0=1\n"
                                                         << 3 << "unknown profile \"0\"";
        QTest::newRow("every profile to an unknown one") << "[Holiday]\n*=Profil 2\n"
                                                         << 2 << "unknown profile \"Profil 2\"";
        QTest::newRow("bad date") << "[Period1]\nName=a\nFrom=2026-02-30\nTo=2026-03-01\n"
                                  << 3 << "From is a date YYYY-MM-DD, not \"2026-02-30\"";
        QTest::newRow("date in another form") << "[Period1]\nFrom=1.2.2026\nTo=2026-03-01\n"
                                              << 2 << "not \"1.2.2026\"";
        // A missing key has no line of its own, so the error points to the section's header.
        QTest::newRow("no end date") << "[Plan]\n[Period1]\nFrom=2026-02-01\n"
                                     << 2 << "[Period1] has no To date";
        QTest::newRow("end before start") << "[Period1]\nName=a\nFrom=2026-03-02\nTo=2026-03-01\n"
                                          << 4 << "ends (2026-03-01) before it starts (2026-03-02)";
        // 7 January is in both periods, because the first one's last day counts. The error points
        // to the header of the later section.
        QTest::newRow("periods that overlap") << "[Period1]\nName=first\nFrom=2026-12-23\nTo=2027-01-07\n["
                                                 "Period2]\nName=second\nFrom=2027-01-07\n"
                                                 "To=2027-01-09\n"
                                              << 5 << "shares days with \"first\" (2026-12-23 to 2027-01-07)";
        // Section names are compared without regard to case, while the message quotes the spelling
        // found in the file.
        QTest::newRow("section twice") << "[Saturday]\n1=9\n[saturday]\n2=9\n"
                                       << 3 << "section [saturday] is given twice";
        QTest::newRow("key twice") << "[Saturday]\n1=9\n1=8\n" << 3 << "key 1 is given twice";
        // The later one used to win.
        QTest::newRow("profile twice, once zero-padded")
            << "[Saturday]\n1=9\n01=8\n"
            << 3 << "profile 1 is given twice in [Saturday] (line 2)";
        // Profiles are compared as numbers, so 02 and 2 are the same key here as well.
        QTest::newRow("profile twice in a period") << "[Period1]\nFrom=2026-02-01\nTo=2026-02-02\n02=3\n2=4\n"
                                                   << 5 << "profile 2 is given twice";
        // Lines the INI reader passes over used to be dropped unseen.
        QTest::newRow("line without =") << "[Saturday]\n1=9\nHolidays\n" << 3 << "is no key=value";
        QTest::newRow("section without ]") << "[Plan\nHolidays=1\n" << 1 << "is no key=value";
        QTest::newRow("key before any section") << "Holidays=1\n[Plan]\n" << 1 << "before any section";
        // A CR inside a line used to split Name= into two lines, the second
        // dropped.
        QTest::newRow("CR inside a value")
            << "[Period1]\nName=Vianoce\rzimne\nFrom=2026-12-23\nTo=2027-01-07\n"
            << 2 << "carriage return";
        // The last CR belongs to the line end; the one before it is left inside the line and
        // refused.
        QTest::newRow("CR alone at a line's end") << "[Plan]\r\nHolidays=1\r\r\n" << 2 << "carriage return";
        QTest::newRow("holidays neither 0 nor 1") << "[Plan]\nHolidays=yes\n" << 2 << "Holidays is 0 or 1";
        QTest::newRow("bad time") << "[Plan]\nAutoSend=24:05\n" << 2 << "AutoSend is a time HH:MM";
    }
    void errors()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, reason);
        // The path is only there to be named in the message; the text comes from the bytes.
        const auto read = PlanFile::fromBytes(ansi(text), QStringLiteral("/x/Plan.ini"));
        QVERIFY(!read);
        const QString message = read.error().message;
        QVERIFY2(message.contains(QStringLiteral("line %1: ").arg(line)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Plan.ini")), qPrintable(message));
    }

    void writeRefusesABadPlan()
    {
        const QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).plan();
        // A valid file is put in place first, so the last check can show that a refused write
        // leaves its bytes as they were.
        QVERIFY(TestFiles::writeBytes(path, ansi(kExampleText)));
        WeekPlan plan = examplePlan();
        // Starts on 7 January 2027, the last day of the example's own period, so the two share
        // that day.
        plan.periods.append(PlanPeriod {QStringLiteral("second"), QDate(2027, 1, 7), QDate(2027, 1, 8), {}});
        const auto written = PlanFile::write(path, plan);
        QVERIFY(!written);
        QVERIFY2(written.error().message.contains(QStringLiteral("share days")),
                 qPrintable(written.error().message));
        // The overlap has to go first; otherwise the second refusal would prove nothing about
        // profile 11.
        plan.periods.removeLast();
        plan.weekdays.at(0).named.insert(2, 11);
        QVERIFY(!PlanFile::write(path, plan));
        QCOMPARE(TestFiles::readBytes(path), ansi(kExampleText));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include follows the
// class because Q_OBJECT is used in a source file, and the generated code needs the full
// declaration.
QTEST_GUILESS_MAIN(TestWeekPlan)
#include "TestWeekPlan.moc"
