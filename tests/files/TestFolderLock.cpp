#include "ProgramRuns.h"
#include "platform/Wording.h"
#include "support/EnglishTexts.h"

#include "devices/DeviceList.h"
#include "platform/FolderLock.h"
#include "platform/PlatformMessages.h"
#include "simulator/ClockSimulator.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"
#include "transfer/ProgramFolder.h"

#include "support/ReadOnlyPath.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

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
    void initTestCase() { installEnglishTexts(); }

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

    // The refusal leads with the interface text: the table's, or without a
    // text file the compiled-in one.
    void refusalIsWordedByTheTextTable()
    {
        QTemporaryDir dir;
        const auto held = ProgramFolder::take(dir.path(), TextTable());
        QVERIFY(held.ok());
        const QString noFile = ProgramFolder::take(dir.path(), TextTable()).error().message;
        const QString heading = TextTable::builtIn().entry(FolderInUse) + QStringLiteral(": ");
        QVERIFY2(noFile.startsWith(heading + QStringLiteral("The folder \"")), qPrintable(noFile));

        const TextTable texts = TransferFixture::texts();
        QVERIFY(!texts.entry(FolderInUse).isEmpty());
        const QString worded = ProgramFolder::take(dir.path(), texts).error().message;
        QCOMPARE(worded, texts.entry(FolderInUse) + ": " + noFile.mid(heading.size()));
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
    // files, and nothing else: an operator's "List.txt.backup" looks like
    // no temporary file of the program's (it was deleted at every start).
    void leftoversAreRemovedByTheHolderOnly()
    {
        QTemporaryDir dir;
        const QStringList ours {"List.txt.~tikvora-0123abcd",     "Profile10.txt.~tikvora-ffffffff",
                                "Profile1.txt.~tikvora-00000000", "Tikvora.Log.~tikvora-9a8b7c6d",
                                "Tikvora.INI.~tikvora-12345678",  "TikvoraText.ini.~tikvora-abcdef01"};
        const QStringList others {"List.txt",
                                  "List.txt.backup",
                                  "Profile1.txt.before",
                                  "List.txt.AbC123",
                                  "List.txt.bak",
                                  "List.txt.~tikvora-0123abc",
                                  "List.txt.~tikvora-0123abcde",
                                  "List.txt.~tikvora-0123ABCD",
                                  "notes.txt.~tikvora-0123abcd",
                                  "Profile11.txt.~tikvora-0123abcd",
                                  "Tikvora.lock.~tikvora-0123abcd"};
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

    // What a crash or a stranger leaves in the lock file's place does not
    // keep the folder locked: no running program holds it, so it is taken
    // over (an empty or unreadable file was "in use by another program" at
    // every later start).
    void staleLockFileIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("cut in its first line") << QByteArray("12") << false;
        QTest::newRow("not a lock's text") << QByteArray("\x00\xff garbage\n") << false;
        QTest::newRow("process gone") << QByteArray("999999999\nTikvora\nelsewhere\n") << false;
        QTest::newRow("unreadable") << QByteArray("1\nTikvora\nhere\n") << true;
    }
    void staleLockFileIsTakenOver()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, unreadable);
        QTemporaryDir dir;
        const QString path = dir.filePath(FolderLock::kFileName);
        QVERIFY(writeBytes(path, text));
        if (unreadable)
            QVERIFY(QFile::setPermissions(path, {}));
        const auto taken = FolderLock::take(dir.path());
        QVERIFY2(taken.ok(), qPrintable(taken.ok() ? QString() : taken.error().message));
        QVERIFY((*taken)->isHeld());
        // Held: a second take is refused and names this process.
        const auto second = FolderLock::take(dir.path());
        QVERIFY(!second.ok());
        QVERIFY2(second.error().message.contains(
                     QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
                 qPrintable(second.error().message));
    }

    // A lock path that is not a regular file is refused at once, naming it
    // and saying what to do; never as a folder in use. A FIFO hung every
    // start, a link to a device spun a core, a folder or a dangling link
    // locked the folder for good.
    void lockPathThatIsNotAFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("said"); // which of the kinds the message names
        QTest::newRow("folder") << "folder" << 0;
        QTest::newRow("dangling link") << "dangling link" << 1;
        QTest::newRow("link to a file") << "link to a file" << 1;
        QTest::newRow("link to /dev/zero") << "link to /dev/zero" << 1;
        QTest::newRow("fifo") << "fifo" << 2;
    }
    void lockPathThatIsNotAFileIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(FolderLock::kFileName);
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(FolderLock::kFileName));
        else if (kind == "dangling link")
            QVERIFY(QFile::link(dir.filePath("gone"), path));
        else if (kind == "link to a file")
            QVERIFY(writeBytes(dir.filePath("other"), "") && QFile::link(dir.filePath("other"), path));
        else if (kind == "link to /dev/zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);

        // A program on its own: a start that hangs fails here, not the suite.
        QProcess start;
        start.start(writer(), {"clean", dir.path()});
        const bool ended = start.waitForFinished(10000);
        if (!ended) {
            start.kill();
            start.waitForFinished();
        }
        QVERIFY2(ended, "the start hung on the lock path");
        QCOMPARE(start.exitCode(), 2);
        const QString message = QString::fromUtf8(start.readAllStandardError());
        // The writer's folder has no text file: the compiled-in wording.
        const QString kindWord = TextTable::builtIn().entry(LockFileKindsText).split(u'|').value(said);
        QVERIFY(!kindWord.isEmpty());
        QVERIFY2(
            message.contains(Wording::fill(TextTable::builtIn().entry(LockNotAFileText), {path, kindWord})),
            qPrintable(message));
        QVERIFY2(!message.contains(TextTable::builtIn().entry(FolderInUse)), qPrintable(message));

        FolderLock::Refusal refusal = FolderLock::Refusal::InUse;
        QVERIFY(!FolderLock::take(dir.path(), &refusal).ok());
        QCOMPARE(refusal, FolderLock::Refusal::Unusable);
        const TextTable texts = TransferFixture::texts();
        const QString worded = ProgramFolder::take(dir.path(), texts).error().message;
        QVERIFY2(worded.startsWith(texts.entry(FolderCannotBeLocked) + ": "), qPrintable(worded));
    }

    // A lock file left in a folder that has since become read-only is taken
    // over like any other: it was "in use by another program" since the
    // stale file could not be removed.
    void staleLockInAReadOnlyFolderIsTakenOver()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(FolderLock::kFileName), "999999999\nTikvora\nhere\n"));
        ReadOnlyPath readOnly(dir.path());
        if (!readOnly.works())
            QSKIP("this file system lets this user write a read-only folder");
        const auto lock = ProgramFolder::take(dir.path(), TransferFixture::texts());
        QVERIFY2(lock.ok(), qPrintable(lock.ok() ? QString() : lock.error().message));
        QVERIFY((*lock)->isHeld());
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
        // A folder that another program holds cannot be used: status 2 in
        // every command.
        QTest::newRow("send") << QStringList {"send", "--dir", "FOLDER"} << 2;
        QTest::newRow("probe") << QStringList {"probe", "--dir", "FOLDER"} << 2;
        QTest::newRow("list import") << QStringList {"list", "import", "OTHER/in.csv", "--dir", "FOLDER"}
                                     << 2;
        QTest::newRow("list export") << QStringList {"list", "export", "OTHER/out.csv", "--dir", "FOLDER"}
                                     << 2;
        QTest::newRow("backup") << QStringList {"backup", "OTHER/out.zip", "--dir", "FOLDER"} << 2;
        QTest::newRow("restore") << QStringList {"restore", "OTHER/in.zip", "--dir", "FOLDER"} << 2;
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
        // The holder is named by its process, in the folder's words.
        const QString holderName = Finding {ProgramOnComputerText,
                                            {"tikvora-file-writer", QString::number(holder.processId()),
                                             QSysInfo::machineHostName()},
                                            {},
                                            0}
                                       .text(TransferFixture::texts());
        QVERIFY2(said.contains(holderName), qPrintable(said));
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
        // In the folder's words; the system's reason follows.
        const auto cannotCreate = [&texts](const QString &path) {
            return Finding {CannotCreateFileText, {path, QString()}, {}, 0}.text(texts);
        };
        QVERIFY2(
            printed.contains(texts.entry(LogUnwritable) + ": " + cannotCreate(dir.filePath("Tikvora.Log"))),
            qPrintable(printed));
        QVERIFY2(printed.contains(texts.entry(Sent)), qPrintable(printed));
        QVERIFY2(said.startsWith("tikvora-cli send: " + cannotCreate(dir.filePath("List.txt"))),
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
        // The holder is named by its process, in the folder's words.
        const QString process =
            Finding {ProgramOnComputerText, {"%1", QString::number(first.processId()), "%3"}, {}, 0}
                .text(texts)
                .section("%3", 0, 0)
                .section("%1", 1);
        QVERIFY2(said.contains(process), qPrintable(said));
        if (secondIsWindow) {
            // Its error box waits for a click that no one gives here; a
            // termination signal closes it and ends the start.
            second.terminate();
            QVERIFY(ProgramRuns::finish(second, 10000));
            QCOMPARE(second.exitCode(), 1);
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

    // A termination signal ends the window's start whatever it shows: an
    // error box of a start that failed closes (it waited for a click,
    // ignoring SIGTERM and SIGINT, for as long as nobody came).
    void terminationEndsAStartUpErrorBox_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("folder in use, SIGTERM") << "in use" << int(SIGTERM);
        QTest::newRow("folder in use, SIGINT") << "in use" << int(SIGINT);
        QTest::newRow("list cannot be read") << "list" << int(SIGTERM);
        QTest::newRow("lock path is a folder") << "lock" << int(SIGTERM);
    }
    void terminationEndsAStartUpErrorBox()
    {
        QFETCH(QString, fault);
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), 1, 1));
        QProcess holder;
        QString expected;
        if (fault == "in use") {
            holder.start(writer(), {"hold", dir.path()});
            QVERIFY(holder.waitForReadyRead(10000));
            expected = TransferFixture::texts().entry(FolderInUse);
        } else if (fault == "list") {
            QVERIFY(QFile::remove(dir.filePath("List.txt")));
            QVERIFY(QDir(dir.path()).mkdir("List.txt"));
            expected = dir.filePath("List.txt");
        } else {
            QVERIFY(QDir(dir.path()).mkdir(FolderLock::kFileName));
            expected = TransferFixture::texts().entry(FolderCannotBeLocked);
        }

        QProcess window;
        ProgramRuns::start(window, ProgramRuns::tikvora(), {"--dir", dir.path()});
        const QString said = ProgramRuns::waitForError(window, expected);
        QVERIFY2(said.contains(expected), qPrintable(said));
        QCOMPARE(::kill(pid_t(window.processId()), signalNumber), 0);
        QVERIFY2(ProgramRuns::finish(window, 10000), "the error box ignored the termination signal");
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 1);
        if (holder.state() != QProcess::NotRunning) {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(10000));
        }
    }

    // A termination signal at any moment of the window's start ends it,
    // in order: the folder is free afterwards.
    void terminationAtAnyMomentOfTheStartEndsTheWindow()
    {
        constexpr int kStarts = 8;
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), 1, 1));
        QElapsedTimer startUp;
        startUp.start();
        QProcess first;
        ProgramRuns::start(first, ProgramRuns::tikvora(), {"--dir", dir.path()});
        QVERIFY(ProgramRuns::waitForHolder(dir.path(), first));
        const qint64 window = startUp.elapsed() + 1;
        first.terminate();
        QVERIFY(ProgramRuns::finish(first));
        for (int start = 0; start < kStarts; ++start) {
            QProcess program;
            ProgramRuns::start(program, ProgramRuns::tikvora(), {"--dir", dir.path()});
            QVERIFY(program.waitForStarted(10000));
            QTest::qWait(int(window * start / kStarts));
            program.terminate();
            // Before its signal bridge is set up, the signal's own action
            // ends it; after, the program closes itself.
            QVERIFY2(ProgramRuns::finish(program, 10000), qPrintable(QStringLiteral("start %1").arg(start)));
            QVERIFY(FolderLock::take(dir.path()).ok());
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
