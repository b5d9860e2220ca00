#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ClockFrameReader.h"
#include "transfer/ClockFrameText.h"
#include "transfer/ClockMessages.h"
#include "transfer/TransferTexts.h"

#include "CliProcess.h"
#include "support/EarlierLedger.h"
#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

// tikvora-cli show and check, run as a technician runs them: the built
// executable on a program folder.
class TestCliCheck : public QObject
{
    Q_OBJECT

private:
    using Run = CliProcess::Run;

    static QString fixture(const QString &name) { return QStringLiteral(FIXTURES_DIR "/") + name; }

    static Run run(const QStringList &arguments) { return CliProcess::run(arguments); }

    static QStringList outLines(const Run &result)
    {
        QStringList lines = result.out.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Profile lines changed as "line=text" over the default profile.
    static QStringList profileLines(const QStringList &changes)
    {
        QStringList lines = Profile::defaults().toLines();
        for (const QString &change : changes)
            lines[change.section(u'=', 0, 0).toInt() - 1] = change.section(u'=', 1);
        return lines;
    }

    // A list of clocks given as "mark|address|profile".
    static bool writeList(const QString &folder, const QStringList &rows)
    {
        QStringList lines {"", "IP adresa", "Popis", "Profil", "Stav"};
        for (const QString &row : rows) {
            const QStringList cells = row.split(u'|');
            lines << cells.at(0) << cells.at(1) << "hala" << cells.at(2) << "";
        }
        return TextFile::write(QDir(folder).filePath("List.txt"), lines).ok();
    }

    // A sound program folder: the texts, the ten default profiles, one clock.
    static bool soundFolder(const QString &folder)
    {
        return TransferFixture::copyTexts(folder) && TransferFixture::writeProfiles(folder) &&
            writeList(folder, {"1|10.0.0.1|Profil 1"});
    }

    static QString line(const QString &file, int entry, const QStringList &values, const TextTable &texts,
                        int subject = 0)
    {
        return file + QStringLiteral(": ") + Finding {entry, values, {}, 0, subject}.text(texts);
    }

private slots:
    // show prints the profile in the clock simulator's words: the lines it
    // shares with the simulator are the simulator's lines for the messages
    // the same profile gives.
    void showUsesTheSimulatorsWords()
    {
        const Run result = run({"show", "--file", fixture("worked-example.txt")});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        const QStringList shown = outLines(result);

        QStringList lines;
        QVERIFY(TextFile::read(fixture("worked-example.txt")).ok());
        const auto messages = ClockMessages::build(TextFile::read(fixture("worked-example.txt"))->lines);
        QVERIFY(messages.ok());
        ClockFrameReader reader;
        reader.feed(messages->schedule + messages->settings + messages->brightness);
        reader.finish();
        // The fixture's folder has no text file: show speaks the delivered
        // texts beside the tool. Set up with the same table, the simulator
        // speaks the same words.
        const TextTable texts = TransferFixture::texts();
        texts.installAsWording();
        const auto uninstall = qScopeGuard([] { Wording::install({}); });
        QStringList simulated;
        for (const auto &item : reader.takeItems())
            simulated << ClockFrameText::describe(item);

        const auto entry = [&](int row, const QString &time, const QString &what) {
            return QStringLiteral("%1. %2  %3").arg(row, 3).arg(time, what);
        };
        const QStringList expected {
            texts.entry(ShowSchedule),
            entry(1, "07:00", Finding {ShowBreak, {"10"}, {}, 0}.text(texts)),
            entry(2, "12:30", Finding {ShowBreak, {"30"}, {}, 0}.text(texts)),
            entry(3, "14:00", texts.entry(ShowShiftChange)),
            entry(4, "--:--", texts.entry(ShowEmpty)),
        };
        QCOMPARE(shown.mid(0, 5), expected);
        QCOMPARE(shown.size(), 21 + 3 + 5);
        // Schedule and siren patterns, then the settings in the simulator's order.
        QCOMPARE(shown.mid(0, 21), simulated.mid(0, 21));
        QCOMPARE(shown.mid(21, 3), simulated.mid(22, 3));
        QCOMPARE(shown.at(24), simulated.at(21)); // volume
        QCOMPARE(shown.at(25), simulated.last()); // brightness
        QCOMPARE(shown.at(26), simulated.at(25)); // time server
        QCOMPARE(shown.at(27), simulated.at(26)); // daylight saving
        QCOMPARE(shown.at(28), texts.entry(ShowTimeZone) + " (GMT+1:00) Europe/Bratislava");
    }

    // The warnings follow the profile, worded from the texts of its folder.
    void showEndsWithTheWarnings()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::copyTexts(dir.path()));
        QVERIFY(TextFile::write(dir.filePath("Profile4.txt"),
                                profileLines({"2=11:30", "3=30", "7=11:50", "117= 3"}))
                    .ok());
        const Run result = run({"show", "--dir", dir.path(), "4"});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        const TextTable texts = TransferFixture::texts();
        const QStringList shown = outLines(result);
        QCOMPARE(shown.at(1), "  1. 11:30  " + (Finding {ShowBreak, {"30"}, {}, 0}.text(texts)));
        QCOMPARE(shown.at(2), "  2. 11:50  " + texts.entry(ShowShiftChange));
        QCOMPARE(shown.at(24), texts.entry(ShowVolume) + " 3"); // as the editor shows it
        const QString warning = texts.entry(ShowWarning) + ' ';
        QCOMPARE(
            shown.mid(29),
            (QStringList {
                warning + (Finding {BreakRunsIntoNext, {"1", "2", "11:50"}, {}, 0}.text(texts)),
                warning + (Finding {ShownDifferently, {"117", "3", " 3"}, {}, 0, VolumeField}.text(texts))}));
    }

    void showUnreadableProfile()
    {
        QTemporaryDir dir;
        QVERIFY(TextFile::write(dir.filePath("Profile2.txt"), profileLines({"103=loud"})).ok());
        const Run result = run({"show", "--dir", dir.path(), "2"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(Wording::fill(
                     TransferFixture::texts().entry(ErrorOnLine),
                     {"103", Finding {NotAnIntegerText, {"loud"}, {}, 0}.text(TransferFixture::texts())})),
                 qPrintable(result.err));
    }

    // One folder with one finding of each kind, each in its own file and
    // row, each named on its own line.
    void checkFindsOneOfEachKind()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(TransferFixture::copyTexts(folder));
        const QList<QStringList> profiles {
            {"2=14:00", "7=06:00"}, // rows out of order
            {"2=06:00", "7=06:00"}, // the same time twice
            {"2=11:30", "3=30", "7=11:50"}, // a break into the next entry
            {"2=23:50", "3=15"}, // a break past midnight
            {"12=7:45"}, // a time the clock reads otherwise
            {"3=x"}, // a length the clock cannot take
            {"117= 3"}, // a line shown otherwise than received
            {"101=$20"}, // a line the clock cannot take
            {"103=loud"}, // a line that is not a number
            {}, // cut short below
        };
        for (int k = 1; k <= 10; ++k) {
            QStringList lines = profileLines(profiles.at(k - 1));
            if (k == 10)
                lines = lines.mid(0, 118);
            QVERIFY(TextFile::write(FolderFiles(folder).profile(k), lines).ok());
        }
        QVERIFY(writeList(
            folder,
            {"1|10.0.0.1|Profil 1", "1|10.0.0.2|Profil 11", "0|10.0.0.300|Profil 2", "1|10.0.0.1|Profil 3"}));

        const Run result = run({"check", "--dir", folder});
        QCOMPARE(result.err, QString());
        const TextTable texts = TransferFixture::texts();
        const QStringList expected {
            line("Profile1.txt", RowsOutOfOrder, {"1", "2"}, texts),
            line("Profile2.txt", RowsSameTime, {"1", "2", "06:00"}, texts),
            line("Profile3.txt", BreakRunsIntoNext, {"1", "2", "11:50"}, texts),
            line("Profile4.txt", BreakPastMidnight, {"1"}, texts),
            line("Profile5.txt", TimeNotReadable, {"3", "7:45"}, texts),
            line("Profile6.txt", LengthNotTaken, {"1", "x"}, texts),
            line("Profile7.txt", ShownDifferently, {"117", "3", " 3"}, texts, VolumeField),
            line("Profile8.txt", NotTakenByClock, {"101", "$20"}, texts, BrightnessField),
            line("Profile9.txt", NotANumber, {"103", "loud"}, texts, SirenField),
            line("Profile10.txt", LineMissing, {"119"}, texts, DaylightSavingField),
            line("List.txt", UnknownMarkedProfile, {"2", "Profil 11"}, texts),
            line("List.txt", AddressNotValid,
                 {"3", "10.0.0.300", Finding {AddressNotDotted, {"10.0.0.300"}, {}, 0}.text(texts)}, texts),
            line("List.txt", AddressTwice, {"4", "10.0.0.1", "1"}, texts),
        };
        QCOMPARE(outLines(result), expected);
        QCOMPARE(result.exitCode, 1);
        // The wording is the delivered text's, values filled in.
        QVERIFY2(expected.first().startsWith(QStringLiteral("Profile1.txt: Riadky 1 a 2 ")),
                 qPrintable(expected.first()));
    }

    void checkOfASoundFolderSaysNothing()
    {
        QTemporaryDir dir;
        QVERIFY(soundFolder(dir.path()));
        const Run result = run({"check", "--dir", dir.path()});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString());
        QCOMPARE(result.exitCode, 0);
    }

    // A profile that a marked clock selects and that nobody edited since the
    // first start wrote it (20 empty slots, time server 0.0.0.0) is named;
    // one that only unmarked clocks select is not.
    void checkNamesAnUntouchedDefault()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(TransferFixture::copyTexts(folder));
        for (int k = 1; k <= 10; ++k)
            QVERIFY(ProfileFile::write(FolderFiles(folder).profile(k), Profile::defaults()).ok());
        QVERIFY(writeList(folder, {"1|10.0.0.1|Profil 2", "0|10.0.0.2|Profil 3", "1|10.0.0.3|Profil 2"}));
        const Run result = run({"check", "--dir", folder});
        QCOMPARE(result.err, QString());
        QCOMPARE(outLines(result),
                 QStringList {"Profile2.txt: " + TransferFixture::texts().entry(UntouchedDefaultFinding)});
        QCOMPARE(result.exitCode, 1);
    }

    // Files that cannot be read are findings too, one line each.
    void checkOfAnEmptyFolder()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::copyTexts(dir.path()));
        const Run result = run({"check", "--dir", dir.path()});
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = outLines(result);
        QCOMPARE(lines.size(), 11);
        const QString cannotOpen = TransferFixture::texts().entry(CannotOpenFileText).section("%1", 0, 0);
        QVERIFY2(lines.first().startsWith("Profile1.txt: " + cannotOpen), qPrintable(lines.first()));
        QVERIFY2(lines.last().startsWith("List.txt: " + cannotOpen), qPrintable(lines.last()));
    }

    // A list too short for one row reads as no clock: check says so, as a
    // restore refuses it, rather than pass a list that a send finds empty.
    void listTooShortForARowIsFound()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::writeProfiles(dir.path()));
        QVERIFY(TransferFixture::copyTexts(dir.path()));
        const QString list = QDir(dir.path()).filePath("List.txt");
        QVERIFY(TestFiles::writeBytes(list, "1\r\n2\r\n3"));
        const Run check = run({"check", "--dir", dir.path()});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(
            check.out.contains(PlatformMessages::cannotOpenFile(list, Wording::format(ListTooShort, {"3"}))),
            qPrintable(check.out));
    }

    // check judges a folder as a send from it does. In a folder without a
    // text file, check used to borrow the program's own texts and pass the
    // list, while send failed every clock as of an unknown profile.
    void checkAgreesWithSend_data()
    {
        QTest::addColumn<bool>("withTexts");
        QTest::newRow("folder with its texts") << true;
        QTest::newRow("folder without a text file") << false;
    }
    void checkAgreesWithSend()
    {
        QFETCH(bool, withTexts);
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(TransferFixture::writeProfiles(folder));
        if (withTexts)
            QVERIFY(TransferFixture::copyTexts(folder));
        QVERIFY(writeList(folder, {"1|127.0.0.1|Profil 1"}));
        // Nothing listens on port 1 of loopback: the send fails at once
        // after the profile step, which is all this compares.
        QVERIFY(TextFile::write(QDir(folder).filePath("Tikvora.INI"), {"[PC]", "Port=1"}).ok());
        const TextTable texts = TextTable::load(QDir(folder).filePath("TikvoraText.ini"));

        const Run check = run({"check", "--dir", folder});
        const bool checkRefuses =
            check.out.contains(line("List.txt", UnknownMarkedProfile, {"1", "Profil 1"}, texts));
        qputenv("TIKVORA_TEST_PAUSES", "0,0");
        const Run send = run({"send", "--dir", folder});
        qunsetenv("TIKVORA_TEST_PAUSES");
        QCOMPARE(send.exitCode, 1);
        const bool sendRefuses = send.out.contains(TransferTexts::text(texts, UnknownProfile));
        QCOMPARE(checkRefuses, sendRefuses);
        QCOMPARE(check.exitCode, checkRefuses ? 1 : 0);
    }

    // Every file of the folder is read as its reader takes it, within its
    // limit: one that cannot be is one finding naming it, with the reason.
    void checkReadsEveryFileOfTheFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // The finding after "<file>: ", with FOLDER for the folder; empty:
        // any reason that names the file.
        QTest::addColumn<QString>("reason");

        const TextTable texts = TransferFixture::texts();
        texts.installAsWording();
        const auto uninstall = qScopeGuard([] { Wording::install({}); });
        const auto tooLarge = [](const QString &name, qint64 limit) {
            return RegularFile::tooLarge("FOLDER/" + name, limit).message;
        };
        QTest::newRow("settings above their limit")
            << "Tikvora.INI"
            << QByteArray("[PC]\r\n;").append(QByteArray(FolderFiles::kMaxSettingsBytes, 'x'))
            << tooLarge("Tikvora.INI", FolderFiles::kMaxSettingsBytes);
        QTest::newRow("texts without their section")
            << "TikvoraText.ini" << QByteArray("[Other]\r\nT0=Tikvora\r\n")
            << PlatformMessages::cannotOpenFile("FOLDER/TikvoraText.ini",
                                                Wording::format(NoTextSection, {"MAIN"}));
        QTest::newRow("ledger of garbage")
            << "Tikvora.db" << QByteArray("SQLite format 3").append(QByteArray(4096, 'Z')) << QString();
        QTest::newRow("log above its limit")
            << "Tikvora.Log" << QByteArray(FolderFiles::kMaxLogBytes + 1, 'x')
            << tooLarge("Tikvora.Log", FolderFiles::kMaxLogBytes);
        QTest::newRow("plan [Bogus]") << "Plan.ini" << QByteArray("[Bogus]\r\n") << QString();
    }
    void checkReadsEveryFileOfTheFolder()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(soundFolder(dir.path()));
        const QString path = QDir(dir.path()).filePath(file);
        QVERIFY(TestFiles::writeBytes(path, bytes));
        const Run result = run({"check", "--dir", dir.path()});
        QCOMPARE(result.err, QString());
        const QStringList lines = outLines(result);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(file + ": "), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(path), qPrintable(lines.first()));
        if (!reason.isEmpty())
            QCOMPARE(lines.first(), file + ": " + QString(reason).replace("FOLDER", dir.path()));
        QCOMPARE(result.exitCode, 1);
        // Nothing was changed, the ledger not moved aside.
        QCOMPARE(TestFiles::readBytes(path), bytes);
    }

    // A folder as `init` makes it is ready: nothing to find.
    void checkOfAnInitialisedFolderSaysNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(run({"init", "--dir", dir.path()}).exitCode, 0);
        const Run result = run({"check", "--dir", dir.path()});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString());
        QCOMPARE(result.exitCode, 0);
    }

    // The ledger is checked where it is while another program writes it:
    // check neither waits for the writer nor holds it up, changes no byte of
    // the ledger or its write-ahead log, and upgrades no earlier layout.
    void checkReadsALiveLedgerWithoutChangingIt_data()
    {
        QTest::addColumn<bool>("earlierLayout");
        QTest::newRow("a ledger that a run writes") << false;
        QTest::newRow("a ledger of the earlier layout") << true;
    }
    void checkReadsALiveLedgerWithoutChangingIt()
    {
        QFETCH(bool, earlierLayout);
        QTemporaryDir dir;
        QVERIFY(soundFolder(dir.path()));
        const QString path = FolderFiles(dir.path()).ledger();
        std::unique_ptr<Ledger> writer;
        if (earlierLayout) {
            QVERIFY(EarlierLedger::makeLayoutOne(path));
        } else {
            auto opened = Ledger::openForWriting(path);
            QVERIFY(opened && opened->ledger);
            writer = std::move(opened->ledger);
            QVERIFY(LedgerFixture::appendDeliveries(*writer, 1, 0, 20));
        }
        // Another writer in the middle of its transaction.
        LedgerStranger stranger(path);
        QVERIFY(stranger.exec("BEGIN IMMEDIATE"));
        QVERIFY(stranger.exec("INSERT INTO runs (started, kind) VALUES (1772434800000, 0)"));
        const QStringList companions = Ledger::companionNames(path);
        const auto bytesNow = [&] {
            QByteArrayList bytes {TestFiles::readBytes(path)};
            for (const QString &companion : companions) {
                if (!companion.endsWith("-shm"))
                    bytes.append(TestFiles::readBytes(companion));
            }
            return bytes;
        };
        const QByteArrayList before = bytesNow();

        const Run result = run({"check", "--dir", dir.path()});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(bytesNow(), before);
        QVERIFY(stranger.exec("COMMIT"));
        QCOMPARE(stranger.rows("PRAGMA user_version"),
                 QStringList {earlierLayout ? "1" : QString::number(Ledger::schemaVersion())});
        if (writer)
            QVERIFY(LedgerFixture::appendDeliveries(*writer, 2, 0, 5));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check with a number") << QStringList {"check", "1"};
        QTest::newRow("check, --dir without a folder") << QStringList {"check", "--dir"};
        QTest::newRow("check, unknown option") << QStringList {"check", "--file", "x"};
        QTest::newRow("show without a profile") << QStringList {"show"};
        QTest::newRow("show profile 11") << QStringList {"show", "11"};
        QTest::newRow("show, --file and a profile") << QStringList {"show", "--file", "x.txt", "3"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        // A folder that is not there is status 2 as well, but no usage error
        // (TestCliConventions); a usage error points to --help.
        QVERIFY2(result.err.startsWith("tikvora-cli " + arguments.first() + ": "), qPrintable(result.err));
        QVERIFY2(result.err.contains("--help"), qPrintable(result.err));
    }

    void help()
    {
        const Run result = run({"--help"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains("tikvora-cli show [--dir FOLDER] N"));
        QVERIFY(result.out.contains("tikvora-cli show --file PATH"));
        QVERIFY(result.out.contains("tikvora-cli check [--dir FOLDER]"));
    }
};

QTEST_GUILESS_MAIN(TestCliCheck)
#include "TestCliCheck.moc"
