/*
 * Runs the export, import, backup and restore commands of the main window and checks their effect
 * on the shown list, on the files and on what the operator is told. Each test builds its own
 * harness, fills its folder with startOnSetUp(), and then usually queues a path in fileAnswers
 * before choose() clicks the menu item. The order matters: the chooser opens during the click and
 * takes its answer from that queue. Afterwards the harness's fileRequests, questions and errors
 * show what the window asked and reported, while readBytes() and tree() compare the files with an
 * earlier state.
 */
#include "MainFormHarness.h"

#include "devices/DeviceCsv.h"
#include "devices/ui/DeviceGrid.h"
#include "profiles/ProfileFile.h"
#include "profiles/ui/ProfilForm.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"

#include "../support/TransferFixture.h"

#include <QLabel>
#include <QMenu>
#include <QSlider>

#include "TestFiles.h"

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
    // Shared by the tests and kept apart from h.folder(), so a CSV or archive put here does not
    // turn up when tree() compares the program's folder. The tests use different file names in it,
    // so one does not meet the leftovers of another.
    QTemporaryDir m_elsewhere;

    // The delivered Slovak texts, profile k with brightness 10 k, three
    // clocks, the port.
    static bool startOnSetUp(MainFormHarness &h, int port = Settings::kDefaultPort)
    {
        // The files have to be in place before start(), which opens the window on them. The chain
        // stops at the first write that fails, and the callers' QVERIFY then ends the test before
        // any menu is touched.
        if (!TransferFixture::copyTexts(h.folder()) || !TransferFixture::writeProfiles(h.folder()) ||
            !Settings::writePort(h.file("Tikvora.INI"), port).ok())
            return false;
        h.writeList(3, "1");
        return h.start();
    }

    // Looks the action up by object name, so a changed caption does not break the tests that only
    // need to click it.
    static QAction *action(MainFormHarness &h, const char *name)
    {
        return h.main()->findChild<QAction *>(QLatin1String(name));
    }

    // Opens "Zoznam" and clicks the item, as the operator does.
    static void choose(MainFormHarness &h, const char *name)
    {
        QMenu *menu = h.main()->findChild<QMenu *>("Zoznam1");
        // popup() returns at once, where exec() would block here until the menu closed and leave
        // nobody to click.
        menu->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        // The menu has to be on screen before its item geometry can be relied on for the click. A
        // QVERIFY that fails in this helper leaves only choose(), not the test that called it,
        // though the test is still marked as failed.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(h, name)).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    static QStringList addresses(MainFormHarness &h)
    {
        QStringList result;
        // Row 0 of the list is its heading, so three clocks make rows() 4 and the loop reads rows
        // 1 to 3.
        for (int row = 1; row < h.list().rows(); ++row)
            result << h.list().cell(DeviceList::AddressColumn, row);
        return result;
    }

    QByteArray csvHeader() const
    {
        return QByteArray("\xEF\xBB\xBFmark;address;description;profile;status\r\n");
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so they can rely on the
    // folder being there.
    void initTestCase() { QVERIFY(m_elsewhere.isValid()); }

    void theListMenuHoldsTheNewItems()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        // Separators are recorded as "-" next to "name=caption" for the actions, so one comparison
        // covers the order, the grouping, the object names and the access keys.
        QStringList items;
        for (QAction *act : h.main()->findChild<QMenu *>("Zoznam1")->actions())
            items << (act->isSeparator() ? QStringLiteral("-") : act->objectName() + '=' + act->text());
        QCOMPARE(items,
                 (QStringList {"ActExport=&Export...", "ActImport=&Import...", "-", "ActZaloha=&Záloha...",
                               "ActObnov=O&bnoviť zo zálohy...", "-", "ActEnd=&Koniec"}));
        QCOMPARE(action(h, "ActZaloha")->statusTip(),
                 QString("Uloženie zoznamu, profilov a nastavení do súboru ZIP"));
    }

    void exportWritesTheListAsItIsShown()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        // An edit not saved yet is part of the export.
        h.list().setCell(DeviceList::DescriptionColumn, 2, "Sklad; \"B\"");
        const QString csv = m_elsewhere.filePath("export.csv");
        h.fileAnswers << csv;
        choose(h, "ActExport");
        // A request is recorded as the kind of chooser, its title and its file filter, parted by
        // bars. The title is the menu caption without its ampersand.
        QCOMPARE(h.fileRequests, QStringList {"save|Export...|Súbory CSV (*.csv)"});
        QCOMPARE(h.errors, QStringList());
        // The first comparison ties the file to the encoder's output for the list in memory. The
        // next one pins the quoting on its own: a field holding a semicolon or quotes is enclosed
        // in quotes and its inner quotes are doubled, so Sklad; "B" becomes "Sklad; ""B""".
        QCOMPARE(readBytes(csv), *DeviceCsv::toBytes(h.list()));
        QVERIFY(readBytes(csv).contains(";\"Sklad; \"\"B\"\"\";"));

        // Cancelled: nothing is written.
        QVERIFY(QFile::remove(csv));
        // No further answer was queued, so this chooser is cancelled. The earlier export was
        // removed first; otherwise its file would still exist and the check would prove nothing.
        choose(h, "ActExport");
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(h.errors, QStringList());
    }

    void importReplacesAfterYesAndAddsAfterNo_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Yes: replace") << true << QStringList {"10.9.0.1", "10.9.0.2-5"};
        QTest::newRow("No: add at the end")
            << false << QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.9.0.1", "10.9.0.2-5"};
    }
    void importReplacesAfterYesAndAddsAfterNo()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, expected);
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QString csv = m_elsewhere.filePath("import.csv");
        // The two records differ in mark, profile and status. The second carries the status "x",
        // so finding "x" in the last row below shows that the status column came along and that
        // the file's order was kept.
        QVERIFY(writeBytes(
            csv, csvHeader() + "1;10.9.0.1;Nova hala;Profil 4;\r\n;10.9.0.2-5;Dvor;Profil 5;x\r\n"));
        h.fileAnswers << csv;
        h.answerYes = yes;
        choose(h, "ActImport");

        QCOMPARE(h.fileRequests, QStringList {"open|Import...|Súbory CSV (*.csv)"});
        QCOMPARE(h.questions, QStringList {"Potvrdenie|Nahradiť zoznam? Nie = pridať na koniec"});
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(addresses(h), expected);
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, h.list().rows() - 1), QString("x"));
        // Saved at once, atomically, in the list's own encoding.
        DeviceList saved;
        // Read back from disk into a separate list, so the check does not depend on what the
        // window holds in memory.
        QVERIFY(saved.load(h.file("List.txt"), h.main()->texts()).ok());
        QCOMPARE(saved.rows(), h.list().rows());
        QCOMPARE(saved.cell(DeviceList::AddressColumn, saved.rows() - 1), QString("10.9.0.2-5"));
        // The first clock is current after either answer, even when the imported ones were added
        // at the end.
        QCOMPARE(h.main()->grid()->currentListRow(), 1);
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
        // Both problems arrive in a single message, so reading goes on after the first bad line.
        QCOMPARE(h.errors,
                 QStringList {"Súbor sa nedá importovať, zoznam sa nezmenil:\n"
                              "Riadok 3: Chybná adresa: \"\"\n"
                              "Riadok 4: Neznámy profil: \"Profil 0\""});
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
        // The port 4100 is passed in so that it can be told apart from the 4200 written later; the
        // connections go from 3 to 7 in the same way. Only values from the backup can satisfy the
        // checks at the end.
        QVERIFY(startOnSetUp(h, 4100));
        QCOMPARE(h.main()->settingsPath(), h.file("Tikvora.INI"));
        // Written behind the window: it counts from the restore on.
        QVERIFY(Settings::writeConnections(h.main()->settingsPath(), 3).ok());
        h.list().setCell(DeviceList::DescriptionColumn, 1, "upravene, neulozene");
        const QString archive = m_elsewhere.filePath("set-up.zip");
        h.fileAnswers << archive;
        choose(h, "ActZaloha");
        QCOMPARE(h.fileRequests.last(), QString("save|Záloha...|Zálohy ZIP (*.zip)"));
        QCOMPARE(h.errors, QStringList());
        // Taken after the backup, not before it: List.txt already contains the edit that had not
        // been saved, so making a backup also writes the window's list to the folder.
        const auto backedUp = tree(h.folder());
        QVERIFY(backedUp.at("List.txt").contains("upravene, neulozene"));

        // Everything changes: the list, a profile, the port.
        h.list().setRows(2);
        h.list().setCell(DeviceList::AddressColumn, 1, "10.7.7.7");
        // Profile 1 was written with brightness 10. The value 99 on disk would show up in the
        // editor below if the restore missed the profiles.
        Profile other = TransferFixture::profile(1);
        other.brightness = 99;
        QVERIFY(ProfileFile::write(FolderFiles(h.folder()).profile(1), other).ok());
        QVERIFY(Settings::writePort(h.main()->settingsPath(), 4200).ok());
        QVERIFY(Settings::writeConnections(h.main()->settingsPath(), 7).ok());

        h.fileAnswers << archive;
        choose(h, "ActObnov");
        QCOMPARE(h.fileRequests.last(), QString("open|Obnoviť zo zálohy...|Zálohy ZIP (*.zip)"));
        QCOMPARE(h.errors, QStringList());

        auto restored = tree(h.folder());
        // The status bar text ends with the path of the safety copy, and the part after the last
        // space is taken as that path. This holds only while the path itself has no space in it.
        const QString safetyCopy = h.main()->statusPanel(0)->text().section(' ', -1);
        QVERIFY2(h.main()->statusPanel(0)->text().startsWith("Predchádzajúce nastavenie je uložené v "),
                 qPrintable(h.main()->statusPanel(0)->text()));
        QVERIFY(QFile::exists(safetyCopy));
        // The restore adds two entries of its own, the Backups folder and the safety copy. Each
        // erase must remove exactly one entry, which proves it was there; what remains has to
        // equal the tree taken after the backup.
        QCOMPARE(restored.erase("Backups"), std::size_t(1));
        QCOMPARE(restored.erase(QDir(h.folder()).relativeFilePath(safetyCopy)), std::size_t(1));
        QVERIFY(restored == backedUp);

        QCOMPARE(addresses(h), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
        QCOMPARE(h.list().cell(DeviceList::DescriptionColumn, 1), QString("upravene, neulozene"));
        QCOMPARE(h.main()->port(), 4100);
        QCOMPARE(h.main()->connections(), 3);
        // Stays -1 if the dialog never appears, so the comparison below fails in that case too.
        int brightnessShown = -1;
        // The handler has to be registered before the editor is opened, because it reads the
        // slider and closes the dialog while ActProfilExecute() is still running.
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

    void aRefusedArchiveChangesNothing()
    {
        MainFormHarness h;
        QVERIFY(startOnSetUp(h));
        const QString archive = m_elsewhere.filePath("not-a-backup.zip");
        QVERIFY(writeBytes(archive, "no zip at all"));
        // An edit that exists only in the window. After the refusal it must still be shown, and
        // tree() must show that it was not written to disk either.
        h.list().setCell(DeviceList::DescriptionColumn, 1, "neuložené");
        const auto before = tree(h.folder());
        h.fileAnswers << archive;
        choose(h, "ActObnov");
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().startsWith("Zálohu nie je možné obnoviť, nič sa nezmenilo:\n\""),
                 qPrintable(h.errors.first()));
        QVERIFY2(h.errors.first().contains("is not a zip archive"), qPrintable(h.errors.first()));
        QVERIFY(tree(h.folder()) == before);
        QCOMPARE(h.list().cell(DeviceList::DescriptionColumn, 1), QString("neuložené"));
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
        // The "./" spells the same file in another way, so comparing the chosen path as plain text
        // with the program's own paths would not catch it.
        h.fileAnswers << QDir(h.folder()).filePath("./" + fileName);
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid for the whole of choose().
        choose(h, actionName.toLatin1().constData());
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
        // Removed after the start, so the window opens normally and only the backup meets the
        // missing profile.
        QVERIFY(QFile::remove(FolderFiles(h.folder()).profile(6)));
        const QString archive = m_elsewhere.filePath("never.zip");
        h.fileAnswers << archive;
        choose(h, "ActZaloha");
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().startsWith("Zálohu sa nepodarilo uložiť:\nCannot open file"),
                 qPrintable(h.errors.first()));
        QVERIFY(h.errors.first().contains("Profile6.txt"));
        // The failure must not leave a partly written archive that could later be taken for a
        // backup.
        QVERIFY(!QFile::exists(archive));
    }
};

// QTEST_MAIN sets up a full widget application, which the real menu and window need. The .moc file
// is included because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestSetUpFromWindow)
#include "TestSetUpFromWindow.moc"
