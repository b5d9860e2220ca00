/*
 * Runs the tool's rings command as a separate process and compares its CSV, text and calendar
 * output with the rings expected of one small folder. The folder is made once, before the other
 * tests, and they share it; the test that needs a ledger works on a copy. Profiles are written
 * with the program's own classes, so expected times follow from start times and break lengths. The
 * calendar is also parsed by a Python script, whose printed lines are compared in place of the raw
 * export.
 */
#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "profiles/TimeZones.h"
#include "transfer/ClockMessages.h"
#include "transfer/RunProfiles.h"

#include "CliProcess.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// tikvora-cli rings: when the clocks of a folder ring, as a caretaker asks
// it, and the calendar file staff import.
class TestCliRings : public QObject
{
    Q_OBJECT

private:
    // Filled by initTestCase and only read afterwards. A ledger written here could put addresses
    // in the flagged column, which the listing tests expect empty.
    QTemporaryDir m_folder;

    // One schedule row: a start time and a length in minutes. Length 0 makes a shift change, which
    // rings once; a longer one makes a break, which rings at its start and its end, so 12:30 with
    // 30 rings at 12:30 and 13:00.
    struct Entry
    {
        const char *time;
        int length;
    };

    // Entries fill the schedule from its first row on, and the rows after them keep what the
    // defaults hold. An empty list therefore leaves the default schedule as it is.
    static Profile profileWith(const QList<Entry> &entries, bool daylightSaving = true)
    {
        Profile profile = Profile::defaults();
        for (qsizetype at = 0; at < entries.size(); ++at) {
            ScheduleRow &row = profile.schedule.at(std::size_t(at));
            row.time = QLatin1String(entries.at(at).time);
            row.length = QString::number(entries.at(at).length);
            row.kind = entries.at(at).length > 0 ? QStringLiteral("Prestávka") : QStringLiteral("Zmena");
        }
        // Break start 1.5 s, break end 2.5 s, shift change 2 s.
        profile.siren = {5, 5, 5, 0, 0, 10, 5, 10, 0, 0, 20, 0, 0, 0, 0};
        // The index is looked up by the item's exact text; if the list words it differently,
        // indexOf gives -1 and the profile names no zone.
        profile.zoneIndex = int(TimeZones::items().indexOf(QStringLiteral("(GMT+1:00) Europe/Bratislava")));
        // Without daylight saving the output names the fixed zone Etc/GMT-1, whose sign is
        // reversed by convention: it is one hour ahead of UTC all year.
        profile.daylightSaving = daylightSaving;
        return profile;
    }

    CliProcess::Run rings(const QStringList &more) const
    {
        return CliProcess::run(
            QStringList {QStringLiteral("rings"), QStringLiteral("--dir"), m_folder.path()} + more);
    }

    // Runs a Python script on the standard input `input`; its output, or
    // the reason it failed.
    static QString python(const QString &script, const QByteArray &input, bool *ok)
    {
        QProcess process;
        // Debian's own Python, which has Debian's icalendar package.
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
        process.write(input);
        // The script reads its input to the end, so it goes on only once this side is closed. Left
        // open, both would wait until the time-out.
        process.closeWriteChannel();
        *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0;
        // Standard error is appended so that a Python traceback reaches the failure message of the
        // calling test.
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }

private slots:
    void initTestCase()
    {
        // The list names its profiles by the wording of this table, so the names are taken from it
        // and not typed here.
        const TextTable texts = TransferFixture::texts();
        // Hall 1: three clocks of profile 1; hall 2: one clock of profile 2;
        // the store: profile 3, which rings never; the yard: profile 4,
        // without daylight saving. On Saturdays hall 1 takes profile 9.
        QVERIFY(TransferFixture::makeFolder(m_folder.path(), 1,
                                            {{"1", "192.168.1.10-12", "Hala 1", texts.profileName(1), ""},
                                             {"", "192.168.1.20", "Hala 2", texts.profileName(2), ""},
                                             {"", "192.168.1.30", "Sklad", texts.profileName(3), ""},
                                             {"", "192.168.1.40", "Dvor", texts.profileName(4), ""}}));
        const FolderFiles files(m_folder.path());
        // Rings at 07:00, 07:10, 12:30, 13:00 and 14:00. The first two coincide with those of
        // profile 2, which lets the tests see rings of two halls joined in one line.
        QVERIFY(
            ProfileFile::write(files.profile(1), profileWith({{"07:00", 10}, {"12:30", 30}, {"14:00", 0}})));
        QVERIFY(ProfileFile::write(files.profile(2), profileWith({{"07:00", 10}})));
        QVERIFY(ProfileFile::write(files.profile(3), profileWith({})));
        QVERIFY(ProfileFile::write(files.profile(4), profileWith({{"06:00", 0}}, false)));
        QVERIFY(ProfileFile::write(files.profile(9), profileWith({{"23:50", 20}})));
        // Only profile 1 is replaced on Saturdays; profiles 2 and 4 have no entry and ring as on
        // other days.
        QVERIFY(TestFiles::writeBytes(files.plan(), "[Saturday]\r\n1=9\r\n"));
    }

    void listsTheRings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines");
        const QString header = "date;time;zone;kind;siren;profiles;rows;descriptions;clocks;flagged";
        // At 07:00 list rows 1 and 2 share time, zone, kind and siren length, so they make one
        // line with 3 + 1 = 4 clocks. The yard keeps a line of its own in its own zone.
        QTest::newRow("a Friday") << QStringList {"--date", "2027-01-08"}
                                  << QStringList {
                                         header,
                                         "2027-01-08;06:00;Etc/GMT-1;shift-change;2.0;4;4;Dvor;1;",
                                         "2027-01-08;07:00;Europe/Bratislava;break-start;1.5;1 2;1 2;"
                                         "Hala 1, Hala 2;4;",
                                         "2027-01-08;07:10;Europe/Bratislava;break-end;2.5;1 2;1 2;"
                                         "Hala 1, Hala 2;4;",
                                         "2027-01-08;12:30;Europe/Bratislava;break-start;1.5;1;1;Hala 1;3;",
                                         "2027-01-08;13:00;Europe/Bratislava;break-end;2.5;1;1;Hala 1;3;",
                                         "2027-01-08;14:00;Europe/Bratislava;shift-change;2.0;1;1;Hala 1;3;"};
        // The break of 23:50 lasts 20 minutes and ends at 00:10 on the 10th. That end is listed
        // although one day was asked for, because it belongs to a break begun on the 9th. The line
        // names profile 9 but still list row 1.
        QTest::newRow("a Saturday by the plan, its break past midnight")
            << QStringList {"--date", "2027-01-09", "--days", "1"}
            << QStringList {header,
                            "2027-01-09;06:00;Etc/GMT-1;shift-change;2.0;4;4;Dvor;1;",
                            "2027-01-09;07:00;Europe/Bratislava;break-start;1.5;2;2;Hala 2;1;",
                            "2027-01-09;07:10;Europe/Bratislava;break-end;2.5;2;2;Hala 2;1;",
                            "2027-01-09;23:50;Europe/Bratislava;break-start;1.5;9;1;Hala 1;3;",
                            "2027-01-10;00:10;Europe/Bratislava;break-end;2.5;9;1;Hala 1;3;"};
    }
    void listsTheRings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        const auto run = rings(arguments + QStringList {"--format", "csv"});
        QCOMPARE(run.exitCode, 0);
        // Splitting at both kinds of line end makes this comparison indifferent to them; the CSV
        // checks in flagsTheClocksThatRingOtherwise include the \r\n.
        QCOMPARE(run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                     .join(u'\n')
                     .split(u'\n', Qt::SkipEmptyParts),
                 lines);
    }

    // Hall 2 holds profile 1, which rings more than its own profile 2; the
    // store holds profile 3 before the ledger kept contents. Only hall 2 is
    // flagged: in text after the rings, in CSV at the end of its rings.
    void flagsTheClocksThatRingOtherwise()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString &name : QDir(m_folder.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(m_folder.filePath(name), folder.filePath(name)));
        const TextTable texts = TransferFixture::texts();
        // Built from the copied folder's own profile 1, so the content recorded below is what that
        // profile gives a clock.
        const auto messages = RunProfiles(texts, folder.path()).messagesFor(1);
        QVERIFY(messages);
        {
            // The opened ledger lives only in this block, so it is gone before the tool, another
            // process, reads the folder.
            auto opened = Ledger::openForWriting(FolderFiles(folder.path()).ledger());
            QVERIFY(opened);
            const QDateTime at(QDate(2027, 1, 4), QTime(8, 0));
            const auto run = opened->ledger->beginRun(LedgerAttempt::Kind::Send, at);
            QVERIFY(run);
            LedgerAttempt hall;
            hall.runId = *run;
            hall.address = hall.rowAddress = QStringLiteral("192.168.1.20");
            hall.description = QStringLiteral("Hala 2");
            // List.txt gives this address profile 2. The recorded profile 1 is the difference the
            // tool has to find.
            hall.profileNumber = 1;
            hall.profileName = texts.profileName(1);
            hall.fingerprint = messages->fingerprint();
            hall.content = messages->schedule + messages->settings + messages->brightness;
            hall.at = at;
            // A copy keeps the run and the time, so only what differs for the store is set below.
            LedgerAttempt store = hall;
            store.address = store.rowAddress = QStringLiteral("192.168.1.30");
            store.description = QStringLiteral("Sklad");
            store.profileNumber = 2;
            store.profileName = texts.profileName(2);
            store.fingerprint = QByteArray(32, 'x');
            // With no content there are no recorded rings to compare. The store must stay
            // unflagged even though its recorded profile number, 2, is not the 3 of the list.
            store.content.clear();
            QVERIFY(opened->ledger->append({hall, store}));
        }
        const QStringList base {QStringLiteral("rings"), QStringLiteral("--dir"), folder.path(),
                                QStringLiteral("--date"), QStringLiteral("2027-01-08")};
        const auto text = CliProcess::run(base);
        QCOMPARE(text.exitCode, 0);
        // Everything after the heading, or an empty string if the heading is absent. The check for
        // hall 2 comes first, so an empty section cannot let the check for the store pass.
        const QString section = text.out.section(QStringLiteral("Clocks that would ring otherwise"), 1);
        // Both profiles ring alike at 07:00 and 07:10, so the first difference is 12:30: the clock
        // holds a break start there and the listed profile has none, shown as a dash.
        QVERIFY2(section.contains(QStringLiteral("2027-01-08  192.168.1.20  Hala 2  %1 → %2  first: 12:30 "
                                                 "break-start 1.5 s → —\n")
                                      .arg(texts.profileName(1), texts.profileName(2))),
                 qPrintable(text.out));
        QVERIFY2(!section.contains(QStringLiteral("192.168.1.30")), qPrintable(text.out));
        const auto csv =
            CliProcess::run(base + QStringList {QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csv.exitCode, 0);
        QVERIFY2(csv.out.contains(QStringLiteral("2027-01-08;07:00;Europe/Bratislava;break-start;1.5;1 2;1 2;"
                                                 "Hala 1, Hala 2;4;192.168.1.20\r\n")),
                 qPrintable(csv.out));
        // The yard's line ends in an empty last column, which shows that the flag stays with the
        // rings of hall 2.
        QVERIFY2(
            csv.out.contains(QStringLiteral("2027-01-08;06:00;Etc/GMT-1;shift-change;2.0;4;4;Dvor;1;\r\n")),
            qPrintable(csv.out));
    }

    void refusesAWrongCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no date") << QStringList {"--date", "8.1.2027"} << "--date must be a date";
        QTest::newRow("no days") << QStringList {"--days", "0"} << "--days must be a number of days";
        QTest::newRow("too many days") << QStringList {"--days", "401"} << "--days must be a number of days";
        QTest::newRow("no such format") << QStringList {"--format", "pdf"} << "--format";
    }
    void refusesAWrongCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const auto run = rings(arguments);
        QCOMPARE(run.exitCode, 2);
        // Only a part of the message is compared, so its other wording may change freely.
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    }

    // The calendar as another program reads it: the icalendar package parses
    // it, each ring is an event in its zone, and a second export keeps the
    // events' UIDs.
    void writesACalendar()
    {
        const auto first = rings({"--date", "2027-01-08", "--days", "2", "--format", "ics"});
        QCOMPARE(first.exitCode, 0);
        const auto second = rings({"--date", "2027-01-08", "--days", "2", "--format", "ics"});
        QCOMPARE(second.exitCode, 0);
        // Prints the zones on one line, then a line for each event with the UID last. The summary
        // may hold spaces, so the tests below take the UID from the end of the line.
        const QString script =
            QStringLiteral("import sys, icalendar\n"
                           "cal = icalendar.Calendar.from_ical(sys.stdin.read())\n"
                           "zones = sorted(str(z['TZID']) for z in cal.walk('VTIMEZONE'))\n"
                           "print('zones', ' '.join(zones))\n"
                           "for e in cal.walk('VEVENT'):\n"
                           "    s = e.get('DTSTART')\n"
                           "    print(s.params['TZID'], s.dt.strftime('%Y-%m-%d %H:%M'), s.dt.utcoffset(), "
                           "e['SUMMARY'], e['UID'])\n");
        bool ok = false;
        const QString parsed = python(script, first.out.toUtf8(), &ok);
        QVERIFY2(ok, qPrintable(parsed));
        QStringList lines = parsed.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QStringLiteral("zones Etc/GMT-1 Europe/Bratislava"));
        // Six rings on Friday and five on Saturday, the one at 00:10 on Sunday included, as in the
        // CSV listings.
        QCOMPARE(lines.size(), 11);
        // The expression has to match a whole line, hence the .* at its end.
        QVERIFY2(
            lines.contains(QRegularExpression(
                "^Europe/Bratislava 2027-01-08 07:00 1:00:00 break-start: Hala 1, Hala 2 20270108-0700-.*")),
            qPrintable(parsed));
        QVERIFY2(
            lines.contains(QRegularExpression("^Etc/GMT-1 2027-01-09 06:00 1:00:00 shift-change: Dvor .*")),
            qPrintable(parsed));
        QStringList uids;
        for (const QString &line : std::as_const(lines))
            uids << line.section(u' ', -1);
        // A set drops duplicates, so equal sizes mean that no two events share a UID.
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), uids.size());
        const QString again = python(script, second.out.toUtf8(), &ok);
        QVERIFY(ok);
        QStringList secondUids;
        // Skips the zones line, which takeFirst removed from the first export.
        for (const QString &line : again.split(u'\n', Qt::SkipEmptyParts).mid(1))
            secondUids << line.section(u' ', -1);
        QCOMPARE(secondUids, uids);

        // In summer the zone's own rules move the clocks that follow them.
        const auto summer = rings({"--date", "2027-07-05", "--format", "ics"});
        QCOMPARE(summer.exitCode, 0);
        const QString july = python(script, summer.out.toUtf8(), &ok);
        QVERIFY2(ok, qPrintable(july));
        // Local time stays 07:00 while the offset grows from one hour to two; the yard, checked
        // next, keeps 06:00 at one hour.
        QVERIFY2(july.contains("Europe/Bratislava 2027-07-05 07:00 2:00:00 break-start"), qPrintable(july));
        QVERIFY2(july.contains("Etc/GMT-1 2027-07-05 06:00 1:00:00 shift-change"), qPrintable(july));
    }
};

// Needs no display: the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestCliRings)
#include "TestCliRings.moc"
