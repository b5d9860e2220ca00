#include "ProgramRuns.h"

#include "devices/DeviceList.h"
#include "platform/FolderLock.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "transfer/ProgramFolder.h"

#include "TestFiles.h"
#include "support/ReadOnlyPath.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// One program per folder: the lock, its take-over from a killed program, the
// removal of leftovers under it, and the windows and `tikvora-cli send`
// refusing a folder that another of them holds.
class TestFolderLock : public QObject
{
    Q_OBJECT

    static QString writer() { return QStringLiteral(FILE_WRITER); }

private slots:
    void secondTakeIsRefusedUntilTheFirstEnds()
    {
        QTemporaryDir dir;
        auto first = FolderLock::take(dir.path());
        QVERIFY(first.ok());
        QVERIFY((*first)->isHeld());

        const auto second = FolderLock::take(dir.path());
        QVERIFY(!second.ok());
        const QString message = second.error().message;
        QVERIFY2(message.contains(QDir::toNativeSeparators(dir.path())), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
                 qPrintable(message));
        QVERIFY2(message.contains(QDir(dir.path()).filePath(FolderLock::kFileName)), qPrintable(message));

        first = Error {}; // the first lock ends
        QVERIFY(FolderLock::take(dir.path()).ok());
    }

    // The refusal leads with the interface text when the table has it.
    void refusalIsWordedByTheTextTable()
    {
        QTemporaryDir dir;
        const auto held = ProgramFolder::take(dir.path(), TextTable());
        QVERIFY(held.ok());
        const QString bare = ProgramFolder::take(dir.path(), TextTable()).error().message;
        QVERIFY(bare.startsWith(QStringLiteral("The folder \"")));

        const TextTable texts = TransferFixture::texts();
        QVERIFY(!texts.entry(FolderInUse).isEmpty());
        const QString worded = ProgramFolder::take(dir.path(), texts).error().message;
        QCOMPARE(worded, texts.entry(FolderInUse) + ": " + bare);
    }

    void lockOfAKilledProgramIsTakenOver()
    {
        QTemporaryDir dir;
        QProcess holder;
        holder.start(writer(), {"hold", dir.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
        const auto refused = FolderLock::take(dir.path());
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().message.contains(QStringLiteral("process %1").arg(holder.processId())),
                 qPrintable(refused.error().message));

        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(FolderLock::kFileName)));
        const auto taken = FolderLock::take(dir.path());
        QVERIFY2(taken.ok(), qPrintable(taken.ok() ? QString() : taken.error().message));
        QVERIFY((*taken)->isHeld());
    }

    // A kill between a temporary file's creation and its rename leaves it
    // behind; the next program to take the folder removes those of its own
    // files, and nothing else.
    void leftoversAreRemovedByTheHolderOnly()
    {
        QTemporaryDir dir;
        const QStringList ours {"List.txt.AbC123",    "Profile10.txt.x1y2z3", "Profile1.txt.QWErty",
                                "Tikvora.Log.000000", "Tikvora.INI.zzzzzz",   "TikvoraText.ini.abcdef"};
        const QStringList others {"List.txt",           "List.txt.bak",     "List.txt.abcdefg",
                                  "List.txt.ab-cde",    "notes.txt.abcdef", "Profile11.txt.abcdef",
                                  "Tikvora.lock.abcdef"};
        // Another program's write may be in flight: a refused take removes nothing.
        QProcess holder;
        holder.start(writer(), {"hold", dir.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        for (const QString &name : ours + others)
            QVERIFY(writeBytes(dir.filePath(name), "x"));
        QVERIFY(!ProgramFolder::take(dir.path(), TextTable()).ok());
        for (const QString &name : ours)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);

        QVERIFY(ProgramFolder::take(dir.path(), TextTable()).ok());
        for (const QString &name : ours)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    }

    // Nothing can be written into a read-only folder, so there is nothing
    // to guard: the program opens it with a lock that is not held.
    void readOnlyFolderOpensWithoutALock()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("List.txt.AbC123"), "x"));
        ReadOnlyPath readOnly(dir.path());
        if (!readOnly.works())
            QSKIP("this file system lets this user write a read-only folder");
        const auto lock = ProgramFolder::take(dir.path(), TextTable());
        QVERIFY2(lock.ok(), qPrintable(lock.ok() ? QString() : lock.error().message));
        QVERIFY(!(*lock)->isHeld());
        readOnly.release();
        QVERIFY(QFile::exists(dir.filePath("List.txt.AbC123")));
    }

    // Every command that works on the folder's set-up is refused while
    // another program holds the folder, and changes nothing. An export takes
    // the lock too, so that it never reads a list that is being saved.
    void commandsThatChangeTheFolderAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FOLDER and OTHER stand for the paths
        QTest::addColumn<int>("exitCode");
        QTest::newRow("send") << QStringList {"send", "--dir", "FOLDER"} << 2;
        QTest::newRow("probe") << QStringList {"probe", "--dir", "FOLDER"} << 2;
        QTest::newRow("list import") << QStringList {"list", "import", "OTHER/in.csv", "--dir", "FOLDER"}
                                     << 1;
        QTest::newRow("list export") << QStringList {"list", "export", "OTHER/out.csv", "--dir", "FOLDER"}
                                     << 1;
        QTest::newRow("backup") << QStringList {"backup", "OTHER/out.zip", "--dir", "FOLDER"} << 1;
        QTest::newRow("restore") << QStringList {"restore", "OTHER/in.zip", "--dir", "FOLDER"} << 1;
    }
    void commandsThatChangeTheFolderAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QTemporaryDir other;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), 1, 2));
        QVERIFY(writeBytes(other.filePath("in.csv"), "mark;address;description;profile;status\r\n"));
        QProcess backup; // an archive of this very set-up, for a restore
        backup.start(ProgramRuns::cli(), {"backup", other.filePath("in.zip"), "--dir", dir.path()});
        QVERIFY(backup.waitForFinished(10000));
        QCOMPARE(backup.exitCode(), 0);

        QProcess holder;
        holder.start(writer(), {"hold", dir.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        const QByteArray listBefore = readBytes(dir.filePath("List.txt"));
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
        QProcess command;
        command.start(
            ProgramRuns::cli(),
            arguments.replaceInStrings("FOLDER", dir.path()).replaceInStrings("OTHER", other.path()));
        QVERIFY(command.waitForFinished(10000));
        const QString said = QString::fromUtf8(command.readAllStandardError());
        QCOMPARE(command.exitCode(), exitCode);
        QVERIFY2(said.contains(QStringLiteral("process %1").arg(holder.processId())), qPrintable(said));
        QVERIFY2(said.contains(TransferFixture::texts().entry(FolderInUse)), qPrintable(said));
        QCOMPARE(readBytes(dir.filePath("List.txt")), listBefore);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
        QCOMPARE(QDir(other.path()).entryList(QDir::Files), (QStringList {"in.csv", "in.zip"}));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    // The commands that only read the folder need no lock.
    void readingCommandsNeedNoLock()
    {
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), 1, 1));
        QProcess holder;
        holder.start(writer(), {"hold", dir.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        QProcess messages;
        messages.start(ProgramRuns::cli(), {"messages", "--dir", dir.path(), "1"});
        QVERIFY(messages.waitForFinished(10000));
        QCOMPARE(messages.exitCode(), 0);
        QCOMPARE(messages.readAllStandardOutput().count('\n'), 3);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    // A send in a read-only folder still sends; it says why the log and the
    // list cannot be written, and the files stay as they were.
    void sendInAReadOnlyFolderSaysWhyNothingIsSaved()
    {
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress::LocalHost, 0).ok());
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), clock.port(), 1));
        const QByteArray listBefore = readBytes(dir.filePath("List.txt"));
        ReadOnlyPath readOnly(dir.path());
        if (!readOnly.works())
            QSKIP("this file system lets this user write a read-only folder");

        QProcess send;
        ProgramRuns::start(send, ProgramRuns::cli(), {"send", "--dir", dir.path()});
        QVERIFY(ProgramRuns::finish(send));
        QCOMPARE(send.exitCode(), 1);
        const QString printed = QString::fromUtf8(send.readAllStandardOutput());
        const QString said = QString::fromUtf8(send.readAllStandardError());
        const TextTable texts = TransferFixture::texts();
        QVERIFY2(printed.contains(texts.entry(LogUnwritable) + ": Cannot create file \"" +
                                  dir.filePath("Tikvora.Log")),
                 qPrintable(printed));
        QVERIFY2(printed.contains(texts.entry(Sent)), qPrintable(printed));
        QVERIFY2(
            said.startsWith("tikvora-cli send: Cannot create file \"" + dir.filePath("List.txt") + "\". "),
            qPrintable(said));
        QCOMPARE(clock.connectionCount(), 1);
        readOnly.release();
        QCOMPARE(readBytes(dir.filePath("List.txt")), listBefore);
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.Log")));
    }

    // The first program (the windows or a send) holds the folder; the
    // second one is refused with the message and changes nothing. The
    // first one goes on and ends as usual: its log lines and its list are
    // all there (two sends at once lost log lines; the window's close wrote
    // its old list over a send's statuses).
    void secondProgramIsRefused_data()
    {
        QTest::addColumn<bool>("firstIsWindow");
        QTest::addColumn<bool>("secondIsWindow");
        QTest::newRow("send, then send") << false << false;
        QTest::newRow("window, then send") << true << false;
        QTest::newRow("send, then window") << false << true;
        QTest::newRow("window, then window") << true << true;
    }
    void secondProgramIsRefused()
    {
        QFETCH(bool, firstIsWindow);
        QFETCH(bool, secondIsWindow);
        constexpr int kClocks = 12;
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress::LocalHost, 0).ok());
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), clock.port(), kClocks));
        const QByteArray listBefore = readBytes(dir.filePath("List.txt"));
        const TextTable texts = TransferFixture::texts();

        // A send that takes a while: a pause after each of its passes.
        QProcess first;
        if (firstIsWindow)
            ProgramRuns::start(first, ProgramRuns::tikvora(), {"--dir", dir.path()});
        else
            ProgramRuns::start(first, ProgramRuns::cli(), {"send", "--dir", dir.path()}, "0,150");
        QVERIFY(ProgramRuns::waitForHolder(dir.path(), first));

        QProcess second;
        if (secondIsWindow)
            ProgramRuns::start(second, ProgramRuns::tikvora(), {"--dir", dir.path()});
        else
            ProgramRuns::start(second, ProgramRuns::cli(), {"send", "--dir", dir.path()});
        const QString said = ProgramRuns::waitForError(second, texts.entry(FolderInUse));
        QVERIFY2(said.contains(texts.entry(FolderInUse)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("process %1").arg(first.processId())), qPrintable(said));
        if (secondIsWindow) {
            // Its error box waits for a click that no one gives here.
            second.kill();
            QVERIFY(second.waitForFinished(10000));
        } else {
            QVERIFY(ProgramRuns::finish(second));
            QCOMPARE(second.exitCode(), 2);
            QCOMPARE(second.readAllStandardOutput(), QByteArray());
        }
        QCOMPARE(first.state(), QProcess::Running);

        if (firstIsWindow) {
            QCOMPARE(readBytes(dir.filePath("List.txt")), listBefore);
            first.terminate(); // closes like its close box
        }
        QVERIFY(ProgramRuns::finish(first));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        // Only the first program wrote: a send's every report is in the log,
        // and the list holds what the first program saved.
        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), texts).ok());
        QCOMPARE(list.rows(), kClocks + 1);
        if (firstIsWindow) {
            QCOMPARE(ProgramRuns::logTexts(dir.path()), QStringList());
            QCOMPARE(clock.connectionCount(), 0);
            QCOMPARE(list.cell(DeviceList::StatusColumn, kClocks), QString());
        } else {
            QStringList printed = QString::fromUtf8(first.readAllStandardOutput()).split('\n');
            printed.removeAll(QString());
            QCOMPARE(printed.size(), 2 * kClocks + 3);
            QCOMPARE(ProgramRuns::logTexts(dir.path()), printed);
            QCOMPARE(clock.connectionCount(), kClocks);
            for (int row = 1; row <= kClocks; ++row)
                QVERIFY(list.cell(DeviceList::StatusColumn, row).endsWith(" -> " + texts.entry(Sent)));
        }
    }

    // After the window has closed, a send saves its statuses, and the next
    // start of the window shows them and keeps them at its close.
    void statusesOfASendSurviveTheNextWindow()
    {
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress::LocalHost, 0).ok());
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), clock.port(), 1));
        const TextTable texts = TransferFixture::texts();

        QProcess send;
        ProgramRuns::start(send, ProgramRuns::cli(), {"send", "--dir", dir.path()});
        QVERIFY(ProgramRuns::finish(send));
        QCOMPARE(send.exitCode(), 0);

        QProcess window;
        ProgramRuns::start(window, ProgramRuns::tikvora(), {"--dir", dir.path()});
        QVERIFY(ProgramRuns::waitForHolder(dir.path(), window));
        window.terminate();
        QVERIFY(ProgramRuns::finish(window));
        QCOMPARE(window.exitCode(), 0);

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), texts).ok());
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + texts.entry(Sent)));
    }
};

QTEST_GUILESS_MAIN(TestFolderLock)
#include "TestFolderLock.moc"
