#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "plan/PlanTimer.h"
#include "platform/FolderFiles.h"
#include "platform/FolderLock.h"
#include "platform/ProgramClock.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "CliProcess.h"
#include "support/LoopbackClocks.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// tikvora-cli plan and the plan in check, run as an administrator runs them.
class TestCliPlan : public QObject
{
    Q_OBJECT

private:
    using Run = CliProcess::Run;

    static QStringList outLines(const Run &result)
    {
        QStringList lines = result.out.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    static bool writePlan(const QString &folder, const QString &text)
    {
        const auto bytes = TextCodec::encode(text, TextEncoding::Ansi);
        return bytes && TestFiles::writeBytes(FolderFiles(folder).plan(), *bytes);
    }

    // The folder spoken to in the delivered English texts, for the checks
    // below that read the English wording.
    static bool inEnglish(const QString &folder)
    {
        const QString texts = FolderFiles(folder).texts();
        QFile::remove(texts);
        return QFile::copy(QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini"), texts);
    }

    // The folder name an administrator could give: blanks, a percent sign
    // (systemd's specifiers), both quotes, a dollar (its variables) and a
    // backslash (its escapes).
    static QString awkwardFolder(const QTemporaryDir &dir)
    {
        const QString folder = dir.filePath(QStringLiteral("Clocks 100% \"A\" it's $HOME\\x"));
        return QDir().mkpath(folder) ? folder : QString();
    }

    // Runs systemd-analyze verify on the unit files; empty when they pass.
    static QString verify(const QStringList &files)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // --man=no: the manual page that Documentation= names is installed
        // with the package, not with the build.
        process.start(QStringLiteral("systemd-analyze"),
                      QStringList {QStringLiteral("verify"), QStringLiteral("--man=no")} + files);
        if (!process.waitForFinished(60000))
            return QStringLiteral("systemd-analyze did not finish");
        const QString output = QString::fromUtf8(process.readAll());
        return process.exitCode() == 0 ? QString()
                                       : output + QStringLiteral("(exit %1)").arg(process.exitCode());
    }

    // What systemd-analyze says of a unit's condition line: true when it
    // holds (systemd would run the unit), false when it fails (systemd
    // would skip it).
    static std::optional<bool> conditionHolds(const QString &line)
    {
        QProcess process;
        process.start(QStringLiteral("systemd-analyze"), {QStringLiteral("condition"), line});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process.exitCode() == 0;
    }

    QTemporaryDir m_config;
    QTemporaryDir m_linger;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // The units go to a scratch configuration, and no user manager is
        // ever asked anything: /bin/false stands for one that is not there.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("TIKVORA_TEST_SYSTEMCTL", "false");
        // logind's record of who lingers: nobody.
        QVERIFY(m_linger.isValid());
        qputenv("TIKVORA_TEST_LINGER_FOLDER", m_linger.path().toUtf8());
    }

    void showPrintsTheDays()
    {
        const QTemporaryDir dir;
        QVERIFY(TransferFixture::copyTexts(dir.path()));
        QVERIFY(writePlan(dir.path(),
                          QStringLiteral("[Plan]\r\nHolidays=1\r\n[Saturday]\r\n1=9\r\n[Holiday]\r\n*=10\r\n"
                                         "[Period1]\r\nName=Winter break\r\nFrom=2026-12-23\r\n"
                                         "To=2027-01-07\r\n2=3\r\n")));
        const Run result =
            CliProcess::run({"plan", "show", "--dir", dir.path(), "--date", "2026-12-18", "--weeks", "1"});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = outLines(result);
        QCOMPARE(lines.size(), 7);
        const TextTable texts = TransferFixture::texts();
        const auto cells = [&](int i) {
            return lines.at(i).split(QStringLiteral("  "), Qt::SkipEmptyParts);
        };
        // Friday: nothing changes.
        QCOMPARE(cells(0).first(), QStringLiteral("2026-12-18 ") + texts.entry(FirstWeekdayName + 4));
        QCOMPARE(cells(0).last(), texts.entry(NoProfileChange));
        // Saturday: profile 1 becomes 9.
        QCOMPARE(cells(1).last(), texts.profileName(1) + QStringLiteral(" \u2192 ") + texts.profileName(9));
        // 23 December opens the period, which only moves profile 2.
        QCOMPARE(cells(5).at(1), QStringLiteral("Winter break"));
        QCOMPARE(cells(5).last(), texts.profileName(2) + QStringLiteral(" \u2192 ") + texts.profileName(3));
        // No plan at all: six weeks of days without a change.
        QFile::remove(FolderFiles(dir.path()).plan());
        const Run plain = CliProcess::run({"plan", "show", "--dir", dir.path()});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(outLines(plain).size(), 42);
        for (const QString &line : outLines(plain))
            QVERIFY2(line.endsWith(texts.entry(NoProfileChange)), qPrintable(line));
    }

    // The plan command speaks the folder's own texts, or, in a folder
    // without a text file, the delivered ones beside the tool, as every
    // other command does: no weekday or profile is left unnamed, and a
    // folder in use is refused under its heading.
    void speaksTheFoldersTexts_data()
    {
        QTest::addColumn<QString>("textFile"); // copied into the folder; empty: none
        QTest::newRow("its own") << "TikvoraText.ini";
        QTest::newRow("its own, in English") << "TikvoraText.en.ini";
        QTest::newRow("none: the delivered ones") << "";
    }
    void speaksTheFoldersTexts()
    {
        QFETCH(QString, textFile);
        const QTemporaryDir dir;
        const QString spoken = QStringLiteral(PORTABLE_DIR "/") +
            (textFile.isEmpty() ? QLatin1String(FolderFiles::kTextsName) : textFile);
        if (!textFile.isEmpty())
            QVERIFY(QFile::copy(spoken, FolderFiles(dir.path()).texts()));
        const TextTable texts = TextTable::load(spoken);
        QVERIFY(!texts.profileName(9).isEmpty());
        QVERIFY(writePlan(dir.path(), QStringLiteral("[Saturday]\r\n1=9\r\n")));

        const Run show =
            CliProcess::run({"plan", "show", "--dir", dir.path(), "--date", "2026-12-18", "--weeks", "1"});
        QCOMPARE(show.exitCode, 0);
        const QStringList lines = outLines(show);
        QCOMPARE(lines.size(), 7);
        const auto cells = [&](int i) {
            return lines.at(i).split(QStringLiteral("  "), Qt::SkipEmptyParts);
        };
        QCOMPARE(cells(0).first(), QStringLiteral("2026-12-18 ") + texts.entry(FirstWeekdayName + 4));
        QCOMPARE(cells(0).last(), texts.entry(NoProfileChange));
        QCOMPARE(cells(1).last(), texts.profileName(1) + QStringLiteral(" \u2192 ") + texts.profileName(9));

        auto lock = FolderLock::take(dir.path());
        QVERIFY(lock && (*lock)->isHeld());
        for (const char *action : {"install", "remove"}) {
            const Run refused = CliProcess::run({"plan", "timer", action, "--dir", dir.path()});
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(texts.entry(FolderInUse) + QStringLiteral(": ")),
                     qPrintable(refused.err));
        }
        QVERIFY(!QFileInfo::exists(PlanTimer::timerPath(dir.path())));
    }

    void showAndCheckNameTheLineOfAMistake()
    {
        const QTemporaryDir dir;
        QVERIFY(TransferFixture::makeFolder(
            dir.path(), 10001,
            {{"1", "127.0.0.1", "hala",
              TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini")).profileName(1), ""}}));
        QVERIFY(inEnglish(dir.path()));
        const Run clean = CliProcess::run({"check", "--dir", dir.path()});
        QCOMPARE(clean.exitCode, 0);
        QVERIFY(writePlan(dir.path(), QStringLiteral("[Plan]\r\nHolidays=1\r\n[Sunday]\r\n1=12\r\n")));
        const Run check = CliProcess::run({"check", "--dir", dir.path()});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.out.startsWith(QStringLiteral("Plan.ini: ")), qPrintable(check.out));
        QVERIFY2(check.out.contains(QStringLiteral("line 4: unknown profile \"12\"")), qPrintable(check.out));
        const Run show = CliProcess::run({"plan", "show", "--dir", dir.path()});
        QCOMPARE(show.exitCode, 1);
        QVERIFY2(show.err.contains(QStringLiteral("line 4")), qPrintable(show.err));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no action") << QStringList {"plan"};
        QTest::newRow("unknown action") << QStringList {"plan", "list"};
        QTest::newRow("timer without action") << QStringList {"plan", "timer"};
        QTest::newRow("bad weeks") << QStringList {"plan", "show", "--weeks", "0"};
        QTest::newRow("bad date") << QStringList {"plan", "show", "--date", "2026-13-01"};
        QTest::newRow("bad time") << QStringList {"plan", "timer", "install", "--at", "25:00"};
        QTest::newRow("at for remove") << QStringList {"plan", "timer", "remove", "--at", "01:00"};
        QTest::newRow("send by the plan, failed only") << QStringList {"send", "--plan", "--failed"};
        QTest::newRow("send, a date without the plan") << QStringList {"send", "--date", "2026-12-19"};
        QTest::newRow("send by the plan, bad date") << QStringList {"send", "--plan", "--date", "19.12.2026"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const QTemporaryDir dir;
        const Run result = CliProcess::run(arguments + QStringList {"--dir", dir.path()});
        QCOMPARE(result.exitCode, 2);
    }

    // Two dates with different plans against simulated clocks: each address
    // gets the day's profile once, a clock that holds it is not contacted
    // again, and the list keeps its usual profiles.
    void sendByThePlan()
    {
        const QStringList addresses {"127.0.0.1", "127.0.0.2"};
        LoopbackClocks clocks;
        QVERIFY(clocks.listen(addresses));
        const QList<QPair<QString, QByteArray>> &received = clocks.received();
        const QTemporaryDir dir;
        const TextTable texts = TransferFixture::texts();
        // The second row is not marked: a nightly send does not depend on marks.
        QVERIFY(TransferFixture::makeFolder(dir.path(), clocks.port(),
                                            {{"1", "127.0.0.1", "hall", texts.profileName(1), ""},
                                             {"0", "127.0.0.2", "store", texts.profileName(2), ""}}));
        QVERIFY(writePlan(dir.path(), QStringLiteral("[Saturday]\r\n1=9\r\n")));
        const QByteArray listBefore = TestFiles::readBytes(dir.filePath("List.txt"));

        // Friday: the usual profiles.
        Run run = CliProcess::runServing({"send", "--plan", "--date", "2026-12-18", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("127.0.0.1  ") + texts.entry(FirstWeekdayName + 4) +
                                    QStringLiteral(": ") + texts.profileName(1) + u'\n'),
                 qPrintable(run.out));
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received,
                 (QList<QPair<QString, QByteArray>> {{"127.0.0.1", TransferFixture::bytesOf(1)},
                                                     {"127.0.0.2", TransferFixture::bytesOf(2)}}));

        // Friday again: every clock holds its profile, none is contacted.
        clocks.clearReceived();
        run = CliProcess::runServing({"send", "--plan", "--date", "2026-12-18", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);

        // Saturday: profile 1 becomes 9 for the first row alone, and the log
        // says why; the second row's clock keeps its profile 2 untouched.
        run = CliProcess::runServing({"send", "--plan", "--date", "2026-12-19", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        const QString why = texts.entry(FirstWeekdayName + 5) + QStringLiteral(": ") + texts.profileName(1);
        QVERIFY2(run.out.contains(QStringLiteral("127.0.0.1  ") + why + QStringLiteral(" \u2192 ") +
                                  texts.profileName(9)),
                 qPrintable(run.out));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first(), qMakePair(QStringLiteral("127.0.0.1"), TransferFixture::bytesOf(9)));
        const auto log = TextFile::read(dir.filePath("Tikvora.Log"));
        QVERIFY(log);
        QVERIFY(log->lines.join(u'\n').contains(why + QStringLiteral(" -> ") + texts.profileName(9)));

        // The rows keep their usual profiles and their marks.
        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), texts));
        QCOMPARE(list.cell(DeviceList::ProfileColumn, 1), texts.profileName(1));
        QCOMPARE(list.cell(DeviceList::ProfileColumn, 2), texts.profileName(2));
        QVERIFY(list.isMarked(1));
        QVERIFY(!list.isMarked(2));
        QVERIFY(TestFiles::readBytes(dir.filePath("List.txt")) != listBefore); // the statuses

        // --marked: the marked row alone (without a ledger, both would need it).
        for (const QString &name : QDir(dir.path()).entryList({"Tikvora.db*"}))
            QVERIFY(QFile::remove(dir.filePath(name)));
        clocks.clearReceived();
        run = CliProcess::runServing(
            {"send", "--plan", "--marked", "--date", "2026-12-19", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first(), qMakePair(QStringLiteral("127.0.0.1"), TransferFixture::bytesOf(9)));
    }

    // What a clock should hold today is one answer for the send by the
    // plan, the states and the send of the clocks not up to date: a range
    // that the plan gave its day's profile is up to date and left alone,
    // and on the first day after the period it is sent its usual profile.
    void stateAndNeededFollowThePlan()
    {
        const QStringList addresses {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
        LoopbackClocks clocks;
        QVERIFY(clocks.listen(addresses));
        const QList<QPair<QString, QByteArray>> &received = clocks.received();
        const QTemporaryDir dir;
        const TextTable texts = TransferFixture::texts();
        QVERIFY(TransferFixture::makeFolder(dir.path(), clocks.port(),
                                            {{"1", "127.0.0.1-3", "hall", texts.profileName(3), ""}}));
        QVERIFY(writePlan(dir.path(),
                          QStringLiteral("[Period1]\r\nName=Vianoce\r\nFrom=2026-12-23\r\n"
                                         "To=2027-01-07\r\n3=8\r\n")));
        const auto sentEach = [&](int profile) {
            QList<QPair<QString, QByteArray>> each;
            for (const QString &address : addresses)
                each << qMakePair(address, TransferFixture::bytesOf(profile));
            return each;
        };
        const auto sorted = [](QList<QPair<QString, QByteArray>> list) {
            std::sort(list.begin(), list.end());
            return list;
        };

        // A day of the period: the plan sends the range profile 8.
        qputenv(ProgramClock::kTodayVariable, "2026-12-28");
        Run run = CliProcess::runServing({"send", "--plan", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(sorted(received), sentEach(8));

        // They hold what they should hold today: up to date, and why.
        run = CliProcess::run({"status", "--dir", dir.path(), "--format", "csv"});
        QCOMPARE(run.exitCode, 0);
        const QString why = QStringLiteral("Vianoce: ") + texts.profileName(3) + QStringLiteral(" \u2192 ") +
            texts.profileName(8);
        const QStringList lines = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0),
                 QStringLiteral("address;row;state;profile;delivered_at;last_result;expected;reason"));
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines.at(i).split(u';');
            QCOMPARE(cells.size(), 8);
            QCOMPARE(cells.at(0), addresses.at(i - 1));
            QCOMPARE(cells.at(2), QStringLiteral("up-to-date"));
            QCOMPARE(cells.at(3), texts.profileName(3));
            QCOMPARE(cells.at(6), texts.profileName(8));
            QCOMPARE(cells.at(7), why);
        }

        // Nothing is needed: no clock is contacted, and a dry run says so.
        clocks.clearReceived();
        run = CliProcess::runServing({"send", "--needed", "--dry-run", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("no clock would be sent\n"));
        run = CliProcess::runServing({"send", "--needed", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
        run = CliProcess::runServing({"send", "--failed", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);

        // The first day after the period: they should hold profile 3 again.
        qputenv(ProgramClock::kTodayVariable, "2027-01-08");
        run = CliProcess::run({"status", "--dir", dir.path(), "--format", "csv"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("127.0.0.2;1;out-of-date;") + texts.profileName(3)),
                 qPrintable(run.out));
        run = CliProcess::runServing({"send", "--needed", "--dry-run", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(texts.profileName(3) + QStringLiteral(": 3 clocks\n")),
                 qPrintable(run.out));
        QCOMPARE(received.size(), 0);
        run = CliProcess::runServing({"send", "--needed", "--dir", dir.path()});
        qunsetenv(ProgramClock::kTodayVariable);
        QCOMPARE(run.exitCode, 0);
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(sorted(received), sentEach(3));
    }

    void timerWithoutManager()
    {
        const QTemporaryDir dir;
        const QString folder = awkwardFolder(dir);
        QVERIFY(!folder.isEmpty() && inEnglish(folder));
        QVERIFY(writePlan(folder, QStringLiteral("[Plan]\r\nHolidays=0\r\n[Saturday]\r\n1=9\r\n")));

        const Run installed = CliProcess::run({"plan", "timer", "install", "--at", "23:40", "--dir", folder});
        QCOMPARE(installed.exitCode, 0);
        QVERIFY2(installed.out.contains(QStringLiteral("next login")), qPrintable(installed.out));
        const QString service = PlanTimer::servicePath(folder);
        const QString timer = PlanTimer::timerPath(folder);
        QVERIFY(service.startsWith(m_config.path() + QStringLiteral("/systemd/user/")));
        QVERIFY(QFileInfo::exists(service));
        QVERIFY(QFileInfo::exists(timer));
        // Enabled as systemctl --user enable does it.
        QCOMPARE(QFileInfo(PlanTimer::wantsLink(folder)).symLinkTarget(), timer);
        QVERIFY(TestFiles::readBytes(timer).contains("Persistent=true\n"));
        QVERIFY(TestFiles::readBytes(timer).contains("OnCalendar=*-*-* 23:40:00\n"));
        // The plan keeps the time, and the rest of the plan as it was.
        const auto plan = PlanFile::load(FolderFiles(folder).plan());
        QVERIFY(plan);
        QCOMPARE(plan->plan.autoSend, std::optional<QTime>(QTime(23, 40)));
        QCOMPARE(plan->plan.weekdays.at(5).apply(1), 9);
        QVERIFY(!plan->plan.holidays);

        if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
            QFAIL("systemd-analyze is missing (package systemd, scripts/install-deps.sh)");
        const QString problems = verify({service, timer});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        const Run status = CliProcess::run({"plan", "timer", "status", "--dir", folder});
        QCOMPARE(status.exitCode, 0);
        QVERIFY2(status.out.contains(QStringLiteral("daily at: 23:40")), qPrintable(status.out));
        QVERIFY2(status.out.contains(QStringLiteral("enabled: yes")), qPrintable(status.out));

        // Installing again without --at keeps the plan's time.
        QCOMPARE(CliProcess::run({"plan", "timer", "install", "--dir", folder}).exitCode, 0);
        QVERIFY(TestFiles::readBytes(timer).contains("OnCalendar=*-*-* 23:40:00\n"));

        const Run removed = CliProcess::run({"plan", "timer", "remove", "--dir", folder});
        QCOMPARE(removed.exitCode, 0);
        QVERIFY(!QFileInfo::exists(service));
        QVERIFY(!QFileInfo::exists(timer));
        QVERIFY(!QFileInfo(PlanTimer::wantsLink(folder)).isSymLink());
        QVERIFY(!PlanFile::load(FolderFiles(folder).plan())->plan.autoSend);
        QCOMPARE(CliProcess::run({"plan", "timer", "status", "--dir", folder}).exitCode, 1);
        // Removing what is not there is no error.
        QCOMPARE(CliProcess::run({"plan", "timer", "remove", "--dir", folder}).exitCode, 0);
    }

    // The plan's AutoSend and the installed timer disagree after a kill
    // between the plan's save and the timer's install, or a hand edit:
    // status says so and what makes them agree. A temporary unit file that
    // a killed install left is gone after the next timer command.
    void timerStatusSaysWhenThePlanDisagrees_data()
    {
        QTest::addColumn<QString>("autoSend"); // empty: none in the plan
        QTest::addColumn<QString>("installAt"); // empty: no timer
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("agree") << "23:40"
                               << "23:40"
                               << "";
        QTest::newRow("another time") << "01:15"
                                      << "23:40"
                                      << "the plan's AutoSend is 01:15, but the timer sends at 23:40";
        QTest::newRow("no timer") << "01:15"
                                  << ""
                                  << "the plan's AutoSend is 01:15, but no timer is installed";
        QTest::newRow("no AutoSend") << ""
                                     << "23:40"
                                     << "the plan has no AutoSend, but the timer sends daily at 23:40";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void timerStatusSaysWhenThePlanDisagrees()
    {
        QFETCH(QString, autoSend);
        QFETCH(QString, installAt);
        QFETCH(QString, warning);
        const QTemporaryDir dir;
        QVERIFY(inEnglish(dir.path()));
        QVERIFY(writePlan(dir.path(), QStringLiteral("[Plan]\r\nHolidays=0\r\n")));
        if (!installAt.isEmpty())
            QCOMPARE(CliProcess::run({"plan", "timer", "install", "--at", installAt, "--dir", dir.path()})
                         .exitCode,
                     0);
        QVERIFY(
            writePlan(dir.path(), QStringLiteral("[Plan]\r\nHolidays=0\r\nAutoSend=%1\r\n").arg(autoSend)));
        const QString leftover = PlanTimer::timerPath(dir.path()) + QStringLiteral(".~tikvora-0a1b2c3d");
        QVERIFY(QDir().mkpath(PlanTimer::unitFolder()));
        QVERIFY(TestFiles::writeBytes(leftover, "[Timer]\n"));

        const Run status = CliProcess::run({"plan", "timer", "status", "--dir", dir.path()});
        QCOMPARE(status.exitCode, installAt.isEmpty() ? 1 : 0);
        if (warning.isEmpty())
            QVERIFY2(!status.out.contains(QStringLiteral("AutoSend")), qPrintable(status.out));
        else
            QVERIFY2(status.out.contains(QStringLiteral("warning: ") + warning), qPrintable(status.out));
        QVERIFY(!QFileInfo::exists(leftover));
        QCOMPARE(CliProcess::run({"plan", "timer", "remove", "--dir", dir.path()}).exitCode, 0);
    }

    // The service's command line names the folder in systemd's quoting
    // (escapes, "%%" and "$$"), which systemd-analyze takes.
    void serviceNamesTheFolderExactly()
    {
        const QTemporaryDir dir;
        const QString folder = awkwardFolder(dir);
        QVERIFY(!folder.isEmpty());
        const QString text = PlanTimer::serviceText(folder, QStringLiteral(PORTABLE_DIR "/tikvora-cli"));
        QVERIFY(text.contains(QStringLiteral("--dir \"") + dir.path() +
                              QStringLiteral("/Clocks 100%% \\\"A\\\" it's $$HOME\\\\x\"\n")));
        const QString problems = [&] {
            const QString path = dir.filePath(QStringLiteral("check.service"));
            return TestFiles::writeBytes(path, text.toUtf8()) ? verify({path})
                                                              : QStringLiteral("not written");
        }();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The service runs only while the program it names is there: once its
    // package is removed, systemd skips the nightly run instead of failing
    // it every night.
    void timerSkipsOnceTheProgramIsGone()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
            QFAIL("systemd-analyze is missing (package systemd, scripts/install-deps.sh)");
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A copy of the tool, as a package installs it, that can be removed.
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString program = QDir(bin).filePath(QStringLiteral("tikvora-cli"));
        QVERIFY(QDir().mkpath(bin) && QFile::copy(CliProcess::path(), program));
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        QProcess install;
        install.start(program, {"plan", "timer", "install", "--dir", folder});
        QVERIFY(install.waitForFinished(60000));
        QCOMPARE(install.exitCode(), 0);

        const QString service = QString::fromUtf8(TestFiles::readBytes(PlanTimer::servicePath(folder)));
        QVERIFY(service.contains(QStringLiteral("Documentation=man:tikvora-cli(1)\n")));
        QVERIFY(QString::fromUtf8(TestFiles::readBytes(PlanTimer::timerPath(folder)))
                    .contains(QStringLiteral("Documentation=man:tikvora-cli(1)\n")));
        const QString condition = QStringLiteral("ConditionFileIsExecutable=") + program;
        QVERIFY2(service.contains(condition + u'\n'), qPrintable(service));
        QCOMPARE(conditionHolds(condition), std::optional<bool>(true));
        QVERIFY(QFile::remove(program));
        QCOMPARE(conditionHolds(condition), std::optional<bool>(false));
        QCOMPARE(CliProcess::run({"plan", "timer", "remove", "--dir", folder}).exitCode, 0);
    }

    // The service may write the folder and nothing else; a folder in /tmp
    // keeps the real /tmp.
    void serviceIsSandboxed_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("writable");
        QTest::addColumn<QString>("privateTmp");
        QTest::newRow("home") << "/home/op/Clocks"
                              << "\"/home/op/Clocks\""
                              << "yes";
        QTest::newRow("percent") << "/srv/100% clocks"
                                 << "\"/srv/100%% clocks\""
                                 << "yes";
        QTest::newRow("a quote: the folder above") << "/srv/hala/\"A\" clocks"
                                                   << "\"/srv/hala\""
                                                   << "yes";
        QTest::newRow("a backslash: the folder above") << "/srv/a\\b/c"
                                                       << "\"/srv\""
                                                       << "yes";
        QTest::newRow("in /tmp") << "/tmp/clocks"
                                 << "\"/tmp/clocks\""
                                 << "no";
        QTest::newRow("in /var/tmp") << "/var/tmp/clocks"
                                     << "\"/var/tmp/clocks\""
                                     << "no";
        QTest::newRow("not /tmp") << "/tmpfiles/clocks"
                                  << "\"/tmpfiles/clocks\""
                                  << "yes";
    }
    void serviceIsSandboxed()
    {
        QFETCH(QString, folder);
        QFETCH(QString, writable);
        QFETCH(QString, privateTmp);
        const QString text = PlanTimer::serviceText(folder, QStringLiteral("/usr/bin/tikvora-cli"));
        for (const QString &line :
             {QStringLiteral("ReadWritePaths=") + writable, QStringLiteral("PrivateTmp=") + privateTmp,
              QStringLiteral("ProtectSystem=strict"), QStringLiteral("ProtectHome=read-only"),
              QStringLiteral("NoNewPrivileges=yes"),
              QStringLiteral("ConditionFileIsExecutable=/usr/bin/tikvora-cli")})
            QVERIFY2(text.contains(line + u'\n'), qPrintable(line + QStringLiteral(" in\n") + text));
    }

    // status says when the next send is and how the last one in the ledger
    // ended, and warns while lingering is off.
    void timerStatusSaysWhenAndHow()
    {
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress("127.0.0.1"), 0).ok());
        const QTemporaryDir dir;
        const TextTable texts = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini"));
        QVERIFY(TransferFixture::makeFolder(dir.path(), clock.port(),
                                            {{"1", "127.0.0.1", "hall", texts.profileName(1), ""},
                                             {"1", "127.0.0.1 x", "store", texts.profileName(2), ""}}));
        QVERIFY(inEnglish(dir.path()));
        QCOMPARE(CliProcess::run({"plan", "timer", "install", "--at", "23:40", "--dir", dir.path()}).exitCode,
                 0);
        // The next send as worked out before and after the command, which
        // differ only when 23:40 passes while it runs.
        const QDateTime before = PlanTimer::nextSend(QTime(23, 40), QDateTime::currentDateTime());
        Run status = CliProcess::run({"plan", "timer", "status", "--dir", dir.path()});
        const QDateTime after = PlanTimer::nextSend(QTime(23, 40), QDateTime::currentDateTime());
        QCOMPARE(status.exitCode, 0);
        QVERIFY2(status.out.contains(QStringLiteral("last send in the ledger: none (no ledger)\n")),
                 qPrintable(status.out));
        const auto says = [&](const QDateTime &next) {
            return status.out.contains(QStringLiteral("next send: %1 (by the timer file)\n")
                                           .arg(next.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        };
        QVERIFY2(says(before) || says(after), qPrintable(status.out));
        const QString user = PlanTimer::userName();
        QVERIFY2(status.out.contains(QStringLiteral("loginctl enable-linger %1\n").arg(user)),
                 qPrintable(status.out));

        QCOMPARE(CliProcess::runServing({"send", "--plan", "--dir", dir.path()}).exitCode, 1);
        QVERIFY(TestFiles::writeBytes(QDir(m_linger.path()).filePath(user), ""));
        status = CliProcess::run({"plan", "timer", "status", "--dir", dir.path()});
        QCOMPARE(status.exitCode, 0);
        static const QRegularExpression lastSend(QStringLiteral(
            "last send in the ledger: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d to "
            "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: 1 delivered, 1 failed, 0 not tried\n"));
        QVERIFY2(lastSend.match(status.out).hasMatch(), qPrintable(status.out));
        QVERIFY2(!status.out.contains(QStringLiteral("linger")), qPrintable(status.out));
        QVERIFY(QFile::remove(QDir(m_linger.path()).filePath(user)));
        QCOMPARE(CliProcess::run({"plan", "timer", "remove", "--dir", dir.path()}).exitCode, 0);
    }

    void timerWithARunningManager()
    {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Stands for systemctl with a user manager: it notes each call.
        const QString log = dir.filePath(QStringLiteral("calls"));
        const QString fake = dir.filePath(QStringLiteral("systemctl"));
        // `show` answers with what a manager says of a timer that ran.
        QVERIFY(TestFiles::writeBytes(
            fake,
            QByteArray("#!/bin/sh\necho \"$@\" >> '") + log.toUtf8() +
                QByteArray("'\n"
                           "if [ \"$2\" = show ]; then\n"
                           "  echo 'NextElapseUSecRealtime=Tue 2027-01-05 00:05:00 CET'\n"
                           "  echo 'LastTriggerUSec=Mon 2027-01-04 00:05:01 CET'\n"
                           "  echo 'Result=exit-code'\n"
                           "  echo 'ExecMainStatus=1'\n"
                           "else echo active; fi\n")));
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("TIKVORA_TEST_SYSTEMCTL", fake.toUtf8());
        const QString unit = PlanTimer::unitName(dir.path());
        QVERIFY(inEnglish(dir.path()));

        const Run installed = CliProcess::run({"plan", "timer", "install", "--dir", dir.path()});
        QCOMPARE(installed.exitCode, 0);
        QVERIFY2(installed.out.contains(QStringLiteral("started the timer")), qPrintable(installed.out));
        QVERIFY(
            TestFiles::readBytes(PlanTimer::timerPath(dir.path())).contains("OnCalendar=*-*-* 00:05:00\n"));
        const Run status = CliProcess::run({"plan", "timer", "status", "--dir", dir.path()});
        QVERIFY2(status.out.contains(QStringLiteral("running: active")), qPrintable(status.out));
        QVERIFY2(status.out.contains(QStringLiteral("next send: Tue 2027-01-05 00:05:00 CET\n")),
                 qPrintable(status.out));
        QVERIFY2(status.out.contains(QStringLiteral(
                     "last run by the timer: Mon 2027-01-04 00:05:01 CET, exit-code (exit status 1)\n")),
                 qPrintable(status.out));
        const Run removed = CliProcess::run({"plan", "timer", "remove", "--dir", dir.path()});
        QCOMPARE(removed.exitCode, 0);
        qputenv("TIKVORA_TEST_SYSTEMCTL", "false");

        const QStringList calls =
            QString::fromUtf8(TestFiles::readBytes(log)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(
            calls,
            (QStringList {
                "--user daemon-reload", "--user restart " + unit + ".timer",
                "--user is-active " + unit + ".timer",
                "--user show " + unit + ".timer --property=NextElapseUSecRealtime --property=LastTriggerUSec",
                "--user show " + unit +
                    ".service --property=Result --property=ExecMainStatus --property=ExecMainExitTimestamp",
                "--user daemon-reload", "--user stop " + unit + ".timer", "--user daemon-reload"}));
    }
};

QTEST_GUILESS_MAIN(TestCliPlan)
#include "TestCliPlan.moc"
