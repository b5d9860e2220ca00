#include "support/MainFormHarness.h"

#include "backup/ZipWriter.h"
#include "devices/DeviceCsv.h"
#include "devices/ui/DeviceGrid.h"
#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"
#include "platform/PlatformMessages.h"
#include "profiles/ProfileFile.h"
#include "profiles/ui/ProfilForm.h"
#include "settings/Settings.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"
#include "widgets/Hint.h"

#include "support/LedgerStranger.h"
#include "support/TransferFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>

#include "support/TestFiles.h"

using TestFiles::readBytes;
using TestFiles::tree;
using TestFiles::writeBytes;

// "Zoznam > Export...", "Import...", "Záloha..." and "Obnoviť zo zálohy..."
// chosen from the real menu, with the file choosers and questions answered
// through the harness.
class TestSetUpFromWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_elsewhere;

    // The delivered Slovak texts, profile k with brightness 10 k, three
    // clocks, the port.
    static bool startOnSetUp(MainFormHarness &h, int port = Settings::kDefaultPort)
    {
        if (!TransferFixture::copyTexts(h.folder()) || !TransferFixture::writeProfiles(h.folder()) ||
            !Settings::writePort(h.file("Tikvora.INI"), port).ok())
            return false;
        h.writeList(3, "1");
        return h.start();
    }

    // An edit of row 1's description, which the window saves at once: the
    // folder is then as the operator left it.
    static void editAndWaitForTheSave(MainFormHarness &h)
    {
        const QByteArray saved = TestFiles::readBytes(h.file("List.txt"));
        h.list().setCell(DeviceList::DescriptionColumn, 1, "upravené");
        QTRY_VERIFY(TestFiles::readBytes(h.file("List.txt")) != saved);
    }

    static QAction *action(MainFormHarness &h, const char *name)
    {
        return h.main()->findChild<QAction *>(QLatin1String(name));
    }

    // Opens the list menu and clicks the item, as the operator does.
    static void choose(MainFormHarness &h, const char *name)
    {
        QMenu *menu = h.main()->findChild<QMenu *>("Zoznam1");
        menu->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(h, name)).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // "Záloha...", and the wait for the archive, which is made apart from
    // the window's thread: the backup and the restore are offered again
    // once it is done.
    static void backUp(MainFormHarness &h)
    {
        choose(h, "ActZaloha");
        QTRY_VERIFY(action(h, "ActZaloha")->isEnabled() && action(h, "ActObnov")->isEnabled());
    }

    // An action's caption without its accelerator mark, as a box's title.
    static QString caption(MainFormHarness &h, int entry)
    {
        return QString(h.main()->texts().entry(entry)).remove('&');
    }

    static QStringList addresses(MainFormHarness &h)
    {
        QStringList result;
        for (int row = 1; row < h.list().rows(); ++row)
            result << h.list().cell(DeviceList::AddressColumn, row);
        return result;
    }

    QByteArray csvHeader() const
    {
        return QByteArray("\xEF\xBB\xBFmark;address;description;profile;status\r\n");
    }

private slots:
    void initTestCase() { QVERIFY(m_elsewhere.isValid()); }

    void theListMenuHoldsTheNewItems()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        QStringList items;
        for (QAction *act : h.main()->findChild<QMenu *>("Zoznam1")->actions())
            items << (act->isSeparator() ? QStringLiteral("-") : act->objectName() + '=' + act->text());
        const TextTable &texts = h.main()->texts();
        QCOMPARE(
            items,
            (QStringList {
                "ActNahlad=" + texts.entry(SendPreviewCaption), "ActKedyZvoni=" + texts.entry(RingsMenuItem),
                "-", "ActExport=" + texts.entry(ExportCaption), "ActImport=" + texts.entry(ImportCaption),
                "-", "ActZaloha=" + texts.entry(BackupCaption), "ActObnov=" + texts.entry(RestoreCaption),
                "-", "ActEnd=" + texts.entry(EndCaption)}));
        QCOMPARE(action(h, "ActZaloha")->statusTip(), Hint::longPart(texts.entry(BackupHint)));
    }

    void exportWritesTheListAsItIsShown()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        h.list().setCell(DeviceList::DescriptionColumn, 2, "Sklad; \"B\"");
        // The box counts clocks, not rows: a range row holds four here.
        h.list().setCell(DeviceList::AddressColumn, 3, "10.0.0.3-6");
        const QString csv = m_elsewhere.filePath("export.csv");
        h.fileAnswers << csv;
        choose(h, "ActExport");
        QCOMPARE(
            h.fileRequests,
            QStringList {"save|" + caption(h, ExportCaption) + '|' + h.main()->texts().entry(CsvFileFilter)});
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(readBytes(csv), *DeviceCsv::toBytes(h.list()));
        QVERIFY(readBytes(csv).contains(";\"Sklad; \"\"B\"\"\";"));
        // A box says where the file went.
        QCOMPARE(h.informations,
                 QStringList {caption(h, ExportCaption) + '|' +
                              (Finding {ExportDone, {csv, "6"}, {}, 0}.text(h.main()->texts()))});
        QVERIFY(h.informations.first().contains(csv));

        // Cancelled: nothing is written, and nothing said.
        QVERIFY(QFile::remove(csv));
        choose(h, "ActExport");
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.informations.size(), 1);
    }

    // Three buttons: add at the end, which loses nothing and is the
    // default, replace, or cancel, which Esc and the close box mean (the box
    // itself: TestDialogs) and which changes nothing. The question says how
    // many clocks each choice leaves.
    void importReplacesAddsOrIsCancelled_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("add at the end")
            << 0 << QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.9.0.1", "10.9.0.2-5"};
        QTest::newRow("replace") << 1 << QStringList {"10.9.0.1", "10.9.0.2-5"};
        QTest::newRow("cancel") << 2 << QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    }
    void importReplacesAddsOrIsCancelled()
    {
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QByteArray before = readBytes(h.file("List.txt"));
        const QString csv = m_elsewhere.filePath("import.csv");
        QVERIFY(writeBytes(
            csv, csvHeader() + "1;10.9.0.1;Nova hala;Profil 4;\r\n;10.9.0.2-5;Dvor;Profil 5;x\r\n"));
        h.fileAnswers << csv;
        h.choiceAnswer = button;
        choose(h, "ActImport");

        const TextTable &texts = h.main()->texts();
        QCOMPARE(h.fileRequests,
                 QStringList {"open|" + caption(h, ImportCaption) + '|' + texts.entry(CsvFileFilter)});
        const QString counts = Finding {ImportChoiceCounts, {"8", "5", "3"}, {}, 0}.text(texts);
        QCOMPARE(h.choices,
                 QStringList {texts.entry(QuestionTitle) + '|' + texts.entry(ImportChoiceQuestion) + "\n\n" +
                              counts + '|' + texts.entry(ImportAppendButton) + '/' +
                              texts.entry(ImportReplaceButton) + '/' + texts.entry(CancelCaption)});
        QCOMPARE(h.questions, QStringList());
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(addresses(h), expected);
        if (button == 2) {
            QCOMPARE(readBytes(h.file("List.txt")), before);
            return;
        }
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, h.list().rows() - 1), QString("x"));
        // Saved at once, atomically, in the list's own encoding.
        DeviceList saved;
        QVERIFY(saved.load(h.file("List.txt"), h.main()->texts()).ok());
        QCOMPARE(saved.rows(), h.list().rows());
        QCOMPARE(saved.cell(DeviceList::AddressColumn, saved.rows() - 1), QString("10.9.0.2-5"));
        if (button == 1)
            QCOMPARE(h.main()->grid()->currentListRow(), 1);
    }

    // Enter in the real question box takes its default: the clocks are
    // added at the end, and nothing of the list is lost.
    void enterInTheImportQuestionAddsAtTheEnd()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        Prompts::setChoiceHandler({});
        const QString csv = m_elsewhere.filePath("import.csv");
        QVERIFY(writeBytes(csv, csvHeader() + "1;10.9.0.1;Nova hala;Profil 4;\r\n"));
        h.fileAnswers << csv;
        // The box shows once the menu's click has gone through.
        bool boxShown = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            boxShown = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start();
        choose(h, "ActImport");
        QTRY_VERIFY(boxShown);
        QTRY_COMPARE(addresses(h), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.9.0.1"}));
    }

    // A file of its header alone adds nothing; emptying the list with it is
    // asked first, and No leaves the list, on screen and on disk, as it was.
    void importOfTheHeaderAloneAsksBeforeEmptying_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No: unchanged") << false;
        QTest::newRow("Yes: emptied") << true;
    }
    void importOfTheHeaderAloneAsksBeforeEmptying()
    {
        QFETCH(bool, yes);
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QByteArray before = readBytes(h.file("List.txt"));
        const QString csv = m_elsewhere.filePath("header-only.csv");
        QVERIFY(writeBytes(csv, csvHeader()));
        h.fileAnswers << csv;
        h.answerYes = yes;
        choose(h, "ActImport");

        const TextTable &texts = h.main()->texts();
        QCOMPARE(h.questions,
                 QStringList {texts.entry(QuestionTitle) + '|' + texts.entry(ImportEmptiesListQuestion)});
        QCOMPARE(h.errors, QStringList());
        if (!yes) {
            QCOMPARE(addresses(h), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
            QCOMPARE(readBytes(h.file("List.txt")), before);
            return;
        }
        QVERIFY(!h.list().hasRecords());
        DeviceList saved;
        QVERIFY(saved.load(h.file("List.txt"), texts).ok());
        QVERIFY(!saved.hasRecords());
    }

    // The problems are listed with their lines; nothing is asked and the
    // list, on screen and on disk, stays as it was.
    void importWithProblemsChangesNothing()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QByteArray before = readBytes(h.file("List.txt"));
        const QString csv = m_elsewhere.filePath("bad.csv");
        QVERIFY(writeBytes(
            csv, csvHeader() + "1;10.9.0.1;A;Profil 4;\r\n;;B;Profil 5;\r\n;10.9.0.3;C;Profil 0;\r\n"));
        h.fileAnswers << csv;
        choose(h, "ActImport");

        QCOMPARE(h.questions, QStringList());
        const TextTable &texts = h.main()->texts();
        QCOMPARE(h.errors,
                 QStringList {texts.entry(ImportRefused) + "\n" + texts.entry(CsvLine) +
                              " 3: " + texts.entry(BadAddress) + ": \"\"\n" + texts.entry(CsvLine) +
                              " 4: " + texts.entry(UnknownProfile) + ": \"Profil 0\""});
        QCOMPARE(addresses(h), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
        QCOMPARE(readBytes(h.file("List.txt")), before);
    }

    // A backup from the menu, then changes everywhere, then the restore from
    // the menu: the files are back byte for byte, the window shows the list
    // and takes the port and connections of the backup, and the profile
    // editor its profiles.
    void backupAndRestoreFromTheMenu()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h, 4100));
        QCOMPARE(h.main()->settingsPath(), h.file("Tikvora.INI"));
        // Written behind the window: it counts from the restore on.
        QVERIFY(Settings::writeConnections(h.main()->settingsPath(), 3).ok());
        h.list().setCell(DeviceList::DescriptionColumn, 1, "upravene, neulozene");
        const QString archive = m_elsewhere.filePath("set-up.zip");
        h.fileAnswers << archive;
        backUp(h);
        QCOMPARE(h.fileRequests.last(),
                 "save|" + caption(h, BackupCaption) + '|' + h.main()->texts().entry(BackupFileFilter));
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.informations,
                 QStringList {caption(h, BackupCaption) + '|' +
                              (Finding {BackupDone, {archive}, {}, 0}.text(h.main()->texts()))});
        h.informations.clear();
        const auto backedUp = tree(h.folder());
        QVERIFY(backedUp.at("List.txt").contains("upravene, neulozene"));

        // Everything changes: the list, a profile, the port.
        h.list().setRows(2);
        h.list().setCell(DeviceList::AddressColumn, 1, "10.7.7.7");
        Profile other = TransferFixture::profile(1);
        other.brightness = 99;
        QVERIFY(ProfileFile::write(FolderFiles(h.folder()).profile(1), other).ok());
        QVERIFY(Settings::writePort(h.main()->settingsPath(), 4200).ok());
        QVERIFY(Settings::writeConnections(h.main()->settingsPath(), 7).ok());

        h.fileAnswers << archive;
        choose(h, "ActObnov");
        QCOMPARE(h.fileRequests.last(),
                 "open|" + caption(h, RestoreCaption) + '|' + h.main()->texts().entry(BackupFileFilter));
        QCOMPARE(h.errors, QStringList());
        // Asked first, naming the archive; then a box says where the set-up
        // it replaced went, the whole path.
        const TextTable &texts = h.main()->texts();
        QCOMPARE(h.questions,
                 QStringList {texts.entry(QuestionTitle) + '|' +
                              (Finding {RestoreQuestion, {archive}, {}, 0}.text(texts))});
        QCOMPARE(h.informations.size(), 1);
        const QStringList box = h.informations.first().split('\n');
        QCOMPARE(box.size(), 2);
        QCOMPARE(box.at(0),
                 caption(h, RestoreCaption) + '|' + (Finding {RestoreDone, {archive}, {}, 0}.text(texts)));
        QVERIFY2(box.at(1).startsWith(texts.entry(SafetyBackupNote) + ' ' + h.folder() + "/Backups/Tikvora-"),
                 qPrintable(box.at(1)));
        const QString safetyCopy = box.at(1).mid(texts.entry(SafetyBackupNote).size() + 1);
        QVERIFY(QFile::exists(safetyCopy));
        QCOMPARE(h.main()->statusPanel(0)->text(), box.at(1));

        auto restored = tree(h.folder());
        QCOMPARE(restored.erase("Backups"), std::size_t(1));
        QCOMPARE(restored.erase(QDir(h.folder()).relativeFilePath(safetyCopy)), std::size_t(1));
        QVERIFY(restored == backedUp);

        QCOMPARE(addresses(h), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
        QCOMPARE(h.list().cell(DeviceList::DescriptionColumn, 1), QString("upravene, neulozene"));
        QCOMPARE(h.main()->port(), 4100);
        QCOMPARE(h.main()->connections(), 3);
        int brightnessShown = -1;
        h.onNextDialog([&](QDialog *dialog) {
            brightnessShown = dialog->findChild<QSlider *>("TrackBar")->value();
            dialog->close();
        });
        h.main()->ActProfilExecute();
        QCOMPARE(brightnessShown, 10);

        // Closing saves the list as restored.
        QVERIFY(h.main()->close());
        QCOMPARE(readBytes(h.file("List.txt")), backedUp.at("List.txt"));
    }

    // Another program holds the ledger for itself (SQLite's exclusive
    // locking mode, where nobody else reads it): the restore, which runs on
    // the window's thread, waits for it only briefly, and its safety copy
    // takes the ledger's file as it is.
    void aRestoreWithTheLedgerHeldWaitsBriefly()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        QVERIFY(Ledger::openForWriting(FolderFiles(h.folder()).ledger()));
        const QString archive = m_elsewhere.filePath("held.zip");
        h.fileAnswers << archive;
        backUp(h);
        QCOMPARE(h.errors, QStringList());
        h.informations.clear();
        LedgerStranger holder(FolderFiles(h.folder()).ledger(), QStringLiteral("holder"));
        QVERIFY(holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("UPDATE clocks SET last_run = last_run")));
        h.fileAnswers << archive;
        QElapsedTimer restoring;
        restoring.start();
        choose(h, "ActObnov");
        QVERIFY2(restoring.elapsed() < Ledger::kLongBusyTimeoutMs,
                 qPrintable(QString::number(restoring.elapsed())));
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.informations.size(), 1);
    }

    // No to the question: nothing changes, on screen or on disk, and no
    // safety copy is made.
    void aRestoreNotConfirmedChangesNothing()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QString archive = m_elsewhere.filePath("kept.zip");
        h.fileAnswers << archive;
        backUp(h);
        QCOMPARE(h.errors, QStringList());
        editAndWaitForTheSave(h);
        QVERIFY(Settings::writePort(h.main()->settingsPath(), 4300).ok());
        const auto before = tree(h.folder());

        h.answerYes = false;
        h.fileAnswers << archive;
        choose(h, "ActObnov");
        QCOMPARE(h.questions.size(), 1);
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.informations.size(), 1); // the backup's only
        QVERIFY(tree(h.folder()) == before);
        QCOMPARE(h.list().cell(DeviceList::DescriptionColumn, 1), QString("upravené"));
        QVERIFY(!QFile::exists(h.file("Backups")));
    }

    // Every message the operator sees comes from the folder's text table,
    // whatever layer made it: the English file turns them all English.
    void messagesSpeakTheFoldersTexts_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("what");
        const QStringList files {"TikvoraText.ini", "TikvoraText.en.ini"};
        const QStringList whats {"no zip archive", "entry outside", "help without a browser", "bad range"};
        for (const QString &file : files) {
            for (const QString &what : whats)
                QTest::addRow("%s: %s", qPrintable(file), qPrintable(what)) << file << what;
        }
    }
    void messagesSpeakTheFoldersTexts()
    {
        QFETCH(QString, textFile);
        QFETCH(QString, what);
        MainFormHarness h;
        QVERIFY(TransferFixture::writeProfiles(h.folder()) &&
                QFile::copy(PORTABLE_DIR "/" + textFile, h.file("TikvoraText.ini")));
        const TextTable texts = TextTable::load(h.file("TikvoraText.ini"));
        h.writeList(1, "1");
        QVERIFY(h.start());
        const QString file = m_elsewhere.filePath("file");
        QString expected;
        if (what == "no zip archive") {
            QVERIFY(writeBytes(file, "no zip"));
            h.fileAnswers << file;
            choose(h, "ActObnov");
            expected = Finding {NotAZipArchive, {file}, {}, 0}.text(texts).section(" (", 0, 0);
        } else if (what == "entry outside") {
            const auto archive = ZipWriter::build({{"../x", "x", {}}});
            QVERIFY(archive.ok() && writeBytes(file, *archive));
            h.fileAnswers << file;
            choose(h, "ActObnov");
            expected = Finding {EntryLeadsOutside, {"../x"}, {}, 0}.text(texts);
        } else if (what == "help without a browser") {
            QVERIFY(writeBytes(h.main()->helpPath(), "<html></html>"));
            h.main()->setHelpOpener([](const QString &) { return false; });
            h.main()->ActObsahExecute();
            expected =
                Finding {CannotOpenFileText, {h.main()->helpPath(), texts.entry(NoProgramToShow)}, {}, 0}
                    .text(texts);
        } else if (what == "bad range") {
            QVERIFY(
                writeBytes(file, csvHeader() + "1;10.9.0.x-3;A;" + texts.profileName(1).toUtf8() + ";\r\n"));
            h.fileAnswers << file;
            choose(h, "ActImport");
            expected = Finding {AddressNotDotted, {"10.9.0.x"}, {}, 0}.text(texts);
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().contains(expected),
                 qPrintable(h.errors.first() + "\n-- expected --\n" + expected));
    }

    void aRefusedArchiveChangesNothing()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QString archive = m_elsewhere.filePath("not-a-backup.zip");
        QVERIFY(writeBytes(archive, "no zip at all"));
        editAndWaitForTheSave(h);
        const auto before = tree(h.folder());
        h.fileAnswers << archive;
        choose(h, "ActObnov");
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().startsWith(h.main()->texts().entry(RestoreRefused) + '\n'),
                 qPrintable(h.errors.first()));
        // In the folder's words, not the zip library's.
        const QString notAZip = h.main()->texts().entry(NotAZipArchive);
        QVERIFY(!notAZip.isEmpty());
        QVERIFY2(h.errors.first().contains(
                     Finding {NotAZipArchive, {archive}, {}, 0}.text(h.main()->texts()).section(" (", 0, 0)),
                 qPrintable(h.errors.first()));
        QVERIFY(tree(h.folder()) == before);
        QCOMPARE(h.list().cell(DeviceList::DescriptionColumn, 1), QString("upravené"));
    }

    // The file choosers of an export and a backup refuse the folder's own
    // files, by the path they resolve to; nothing is written.
    void ownFilesAreRefusedAsOutput_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("export onto the list") << "ActExport"
                                              << "List.txt";
        QTest::newRow("export onto the lock") << "ActExport"
                                              << "Tikvora.lock";
        QTest::newRow("export onto a profile") << "ActExport"
                                               << "Profile2.txt";
        QTest::newRow("backup onto the list") << "ActZaloha"
                                              << "List.txt";
        QTest::newRow("backup onto the settings") << "ActZaloha"
                                                  << "Tikvora.INI";
        QTest::newRow("backup onto the texts") << "ActZaloha"
                                               << "TikvoraText.ini";
    }
    void ownFilesAreRefusedAsOutput()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, fileName);
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const auto before = tree(h.folder());
        h.fileAnswers << QDir(h.folder()).filePath("./" + fileName);
        choose(h, actionName.toLatin1().constData());
        QTRY_VERIFY(action(h, "ActZaloha")->isEnabled());
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().startsWith(h.main()->texts().entry(OwnFileChosen) + '\n'),
                 qPrintable(h.errors.first()));
        QVERIFY2(h.errors.first().contains(fileName), qPrintable(h.errors.first()));
        QVERIFY(tree(h.folder()) == before);
    }

    void aBackupThatCannotBeMadeSaysWhy()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        QVERIFY(QFile::remove(FolderFiles(h.folder()).profile(6)));
        const QString archive = m_elsewhere.filePath("never.zip");
        h.fileAnswers << archive;
        backUp(h);
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().startsWith(h.main()->texts().entry(BackupFailed) + '\n' +
                                             h.main()->texts().entry(CannotOpenFileText).section("%1", 0, 0)),
                 qPrintable(h.errors.first()));
        QVERIFY(h.errors.first().contains("Profile6.txt"));
        QVERIFY(!QFile::exists(archive));
    }
};

QTEST_MAIN(TestSetUpFromWindow)
#include "TestSetUpFromWindow.moc"
