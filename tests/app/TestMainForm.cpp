/*
 * Drives the main window from start-up to closing and checks what each step leaves in the device
 * list, in the files of its folder and in the messages shown. A typical test creates a
 * MainFormHarness, puts files into its folder, calls start(), triggers an action and compares the
 * results, with h.errors and h.questions collecting what the window would have shown or asked. An
 * answer to a dialog has to be registered before the action that opens it, because the action
 * returns once the dialog has ended. Edits of the list are compared with a second DeviceList,
 * loaded from the same List.txt and changed through the list's own methods. Files are changed
 * before start() to test loading and after it to test saving.
 */
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"
#include "support/MainFormHarness.h"

#include "app/NastavForm.h"
#include "app/Tabb.h"
#include "app/ViewForm.h"
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "platform/IniFile.h"
#include "platform/TerminationSignals.h"
#include "profiles/ui/CasForm.h"
#include "texts/TextEntry.h"
#include "widgets/Hint.h"
#include "widgets/ImageList.h"

#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "support/ReadOnlyPath.h"
#include "support/TestFiles.h"
#include <csignal>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// The main window driven through its real widgets: start-up in an empty
// folder, the texts, the hints, the device list editing with its mark
// toggling, the port dialog, the log viewer, help, About and closing.
class TestMainForm : public QObject
{
    Q_OBJECT

private:
    // The list the window started with, read again from its folder: what an
    // operator's action leaves in the window's list is what the list's own
    // row rules (TestDeviceList checks them) leave in this one.
    static std::unique_ptr<DeviceList> twinOf(MainFormHarness &h)
    {
        // Reads List.txt as it is on disk at the moment of the call. The window writes that file
        // when it closes, so before closing this gives the list as it was at start, even if rows
        // were edited in between. The texts are passed along because the header row can come from
        // them.
        auto twin = std::make_unique<DeviceList>();
        const auto loaded = twin->load(h.file("List.txt"), TextTable::load(h.file("TikvoraText.ini")));
        // A failed load ends the test program with qFatal. QVERIFY cannot be used here, since it
        // leaves the function with a plain return and this one has to return a list.
        if (!loaded)
            qFatal("%s", qPrintable(loaded.error().message));
        return twin;
    }

    // Row 0 of the list is the header, so the result starts with row 1: marks(h).at(0) belongs to
    // list row 1. An empty string stands for an unmarked row.
    static QStringList marks(MainFormHarness &h)
    {
        QStringList result;
        for (int row = 1; row < h.list().rows(); ++row)
            result << h.list().cell(DeviceList::MarkColumn, row);
        return result;
    }
    // The order in which the key events reach the field. KeyByKey releases a key before the next
    // is pressed, Rolled presses the next one first, and Composed sends input method events
    // without key events. The data function stores these values as int columns, and the test casts
    // them back.
    enum Typing
    {
        KeyByKey,
        Rolled,
        Composed
    };
    // For plain letters and digits Qt::Key has the value of the upper-case character, so 'a' gives
    // Qt::Key_A. A letter such as 'ť' gives a number without a named key, which does no harm here
    // because the field takes the letter from the event's text.
    static Qt::Key keyOf(QChar c) { return c == u' ' ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()); }
    static Qt::KeyboardModifiers modifiersOf(QChar c)
    {
        // Shift is reported for upper-case letters alone. Digits, blanks and punctuation go out
        // without a modifier, whatever a real keyboard layout would need for them.
        return c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    }
    // Replaces a field's text by typing, as a keyboard or an input method
    // delivers it: Ctrl+A first, then one event or pair of events a letter.
    static void type(QWidget *field, const QString &text, Typing typing)
    {
        // Ctrl+A selects the old text, and the first letter that arrives replaces the selection.
        // With an empty text nothing arrives, so the old content would stay, merely selected.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            switch (typing) {
            case KeyByKey:
                // The text is given to sendKeyEvent explicitly, next to the key code. That is how
                // letters outside ASCII get into the field, since their key code alone does not
                // say which letter was meant.
                QTest::sendKeyEvent(QTest::Press, field, keyOf(c), QString(c), modifiersOf(c));
                QTest::sendKeyEvent(QTest::Release, field, keyOf(c), QString(c), modifiersOf(c));
                break;
            case Rolled:
                QTest::sendKeyEvent(QTest::Press, field, keyOf(c), QString(c), modifiersOf(c));
                // The key before this one comes up after this one has gone down. For "abc" the
                // events are: a down, b down, a up, c down, b up, and after the loop c up. The
                // first letter has no predecessor to release.
                if (i > 0) {
                    const QChar last = text.at(i - 1);
                    QTest::sendKeyEvent(QTest::Release, field, keyOf(last), QString(last), modifiersOf(last));
                }
                break;
            case Composed: {
                // A dead key shows as preedit text until the letter commits it.
                QInputMethodEvent deadKey(QStringLiteral("ˇ"), {});
                QApplication::sendEvent(field, &deadKey);
                // The second event has a commit string and an empty preedit text, so it removes
                // the pending mark and inserts the finished letter. If the mark stayed in the
                // field's text, the comparison of the saved file would show it.
                QInputMethodEvent letter;
                letter.setCommitString(QString(c));
                QApplication::sendEvent(field, &letter);
                break;
            }
            }
        }
        // The loop releases the predecessor of each letter, so the last key is still down when it
        // ends. An empty text pressed no key, and back() must not be called on it.
        if (typing == Rolled && !text.isEmpty()) {
            const QChar last = text.back();
            QTest::sendKeyEvent(QTest::Release, field, keyOf(last), QString(last), modifiersOf(last));
        }
    }
    // Finds the action by its object name anywhere below the main window. It returns null for an
    // unknown name, and the callers use the result without testing it, so a renamed action shows
    // up as a crash; designOfMenusAndToolBar checks many of the names one by one.
    static QAction *action(MainFormHarness &h, const char *name)
    {
        return h.main()->findChild<QAction *>(QLatin1String(name));
    }

private slots:
    void firstStartInAnEmptyFolder()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        const TextTable texts = TextTable::load(h.file("TikvoraText.ini"));
        const QStringList headings {"", texts.entry(AddressHeading), "Popis", texts.entry(ProfileHeading),
                                    texts.entry(StatusHeading)};
        // Two rows are the header and one blank placeholder row. The placeholder counts in rows()
        // but not as a record, which is why hasRecords() is false below.
        QCOMPARE(h.list().rows(), 2);
        QCOMPARE(h.rowCells(0), headings);
        QCOMPARE(h.rowCells(1), (QStringList {"", "", "", "", ""}));
        QVERIFY(!h.list().hasRecords());
        QCOMPARE(h.main()->grid()->model()->headerData(1, Qt::Horizontal).toString(),
                 texts.entry(AddressHeading));
        // Without Tikvora.INI the port has its default value, and the start alone does not create
        // that file. The ten profile files, in contrast, are written at the start.
        QCOMPARE(h.main()->port(), 10001);
        QVERIFY(!QFile::exists(h.file("Tikvora.INI")));
        for (int k = 1; k <= 10; ++k)
            QVERIFY2(QFile::exists(h.file(QStringLiteral("Profile%1.txt").arg(k))),
                     qPrintable(QString::number(k)));
        QVERIFY(h.errors.isEmpty());

        QVERIFY(h.main()->close());
        // The list was not edited, yet closing writes it, because there was no List.txt before.
        // Each cell takes one line, so the header and the placeholder make ten lines.
        const auto saved = TextFile::read(h.file("List.txt"));
        QVERIFY(saved.ok());
        QCOMPARE(saved->lines, (headings + QStringList {"", "", "", "", ""}));
        QVERIFY(readBytes(h.file("List.txt")).endsWith("\r\n"));
    }

    // A folder without a text file of its own gets the delivered one at its
    // first start, so that the window shows the program's captions and
    // headings; a list saved earlier with a blank header row takes them
    // too. A text file that is there is never replaced.
    void aFolderWithoutTextsGetsTheDeliveredOnes_data()
    {
        QTest::addColumn<QByteArray>("ownTexts");
        QTest::addColumn<QByteArray>("list");

        // Five cells to a row and one line to a cell: repeating the line end kColumns times gives
        // a row whose cells are all empty. Put in front of a record, it is a header row without
        // headings.
        const QByteArray blankRow = QByteArray("\r\n").repeated(DeviceList::kColumns);
        QTest::newRow("empty folder") << QByteArray() << QByteArray();
        QTest::newRow("blank header row saved earlier")
            << QByteArray() << blankRow + "1\r\n10.0.0.1\r\nhala\r\nProfil 1\r\nOK\r\n";
        // An original program's text file: T0 to T99 only.
        QTest::newRow("a text file of its own")
            << QByteArray("[MAIN]\r\nT0=Hodiny\r\nT25=Zoznam hodin\r\nT29=Adresa\r\n") << QByteArray();
    }
    void aFolderWithoutTextsGetsTheDeliveredOnes()
    {
        QFETCH(QByteArray, ownTexts);
        QFETCH(QByteArray, list);
        MainFormHarness h;
        // The path has to be set before start(), which is when a missing text file is supplied
        // from it.
        h.deliveredTexts = QStringLiteral(PORTABLE_DIR "/TikvoraText.ini");
        if (!ownTexts.isEmpty())
            QVERIFY(writeBytes(h.file("TikvoraText.ini"), ownTexts));
        if (!list.isEmpty())
            QVERIFY(writeBytes(h.file("List.txt"), list));
        QVERIFY(h.start());
        QVERIFY(h.errors.isEmpty());

        const QByteArray delivered = readBytes(h.deliveredTexts);
        QCOMPARE(readBytes(h.file("TikvoraText.ini")), ownTexts.isEmpty() ? delivered : ownTexts);
        // The expected wording is read from the file the window should have used: the folder's own
        // one if the test wrote it, otherwise the delivered one. The same checks then hold for
        // every data row.
        const TextTable texts =
            TextTable::load(ownTexts.isEmpty() ? h.deliveredTexts : h.file("TikvoraText.ini"));
        QVERIFY(!texts.entry(MainTitle).isEmpty());
        QCOMPARE(h.main()->windowTitle(), texts.entry(MainTitle));
        // The menu bar as the operator reads it (its access keys aside).
        QStringList menuBar;
        for (const QAction *menu : h.main()->menuBar()->actions())
            menuBar << menu->text().remove(u'&');
        // Walks the entry numbers from ListMenu to HelpMenu, so the menu titles have to stay next
        // to each other in the enumeration. An entry inserted between them would be looked for in
        // the menu bar.
        for (int entry = ListMenu; entry <= HelpMenu; ++entry)
            QVERIFY2(menuBar.contains(texts.entry(entry)), qPrintable(menuBar.join(u',')));
        const QStringList headings {"", texts.entry(AddressHeading), texts.entry(DescriptionHeading),
                                    texts.entry(ProfileHeading), texts.entry(StatusHeading)};
        QVERIFY(!headings.at(1).isEmpty());
        // Starts at column 1 because the mark column has no heading. The check above makes sure
        // that the address heading is not empty, so that the comparison cannot succeed on blanks.
        for (int column = 1; column < DeviceList::kColumns; ++column)
            QCOMPARE(h.main()->grid()->model()->headerData(column, Qt::Horizontal).toString(),
                     headings.at(column));

        // Closing keeps the headings in the list file.
        QVERIFY(h.main()->close());
        const auto saved = TextFile::read(h.file("List.txt"));
        QVERIFY(saved.ok());
        QCOMPARE(saved->lines.mid(0, DeviceList::kColumns), headings);
        if (!list.isEmpty())
            QCOMPARE(saved->lines.at(6), QStringLiteral("10.0.0.1"));
    }

    void aProfileThatCannotBeWrittenIsShownAndSendingStillStarts()
    {
        MainFormHarness h;
        // A folder with the file's name stands in the way, so writing the profile fails whatever
        // rights the user has. File permissions would not stop a privileged user.
        QVERIFY(QDir(h.folder()).mkdir("Profile3.txt"));
        QVERIFY(h.start());
        QCOMPARE(h.errors.size(), 1);
        QVERIFY2(h.errors.first().contains("Profile3.txt"), qPrintable(h.errors.first()));
        // The failure is confined to one profile: its neighbour was written, a single error was
        // shown, and the transfer still runs after the start.
        QVERIFY(QFile::exists(h.file("Profile2.txt")));
        QVERIFY(h.main()->isTransferRunning());
    }

    void aListThatCannotBeReadEndsTheStart()
    {
        MainFormHarness h;
        // A folder named List.txt exists but cannot be read as a file. That differs from a missing
        // list, which gives a blank one: here create() fails and the error names the reason.
        QVERIFY(QDir(h.folder()).mkdir("List.txt"));
        QVERIFY(!h.create());
        QCOMPARE(h.errors.size(), 1);
        QCOMPARE(h.errors.first(),
                 PlatformMessages::cannotOpenFile(h.file("List.txt"), PlatformMessages::notARegularFile()));
    }

    void textsReachEveryWindow()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        TMainForm *main = h.main();
        QCOMPARE(main->windowTitle(), QString("Zelkor - Tikvora šťž"));
        // Captions without an access key get one.
        QCOMPARE(action(h, "ActPridat")->text().remove(u'&'), QString("Text 3"));
        QCOMPARE(action(h, "ActPridat")->toolTip(), QString("Krátky 4"));
        QCOMPARE(action(h, "ActPridat")->statusTip(), QString("Dlhý 4"));
        // This hint gives the same whole text as tooltip and as status text, unlike the hint of
        // ActPridat above, which has a short and a long part.
        const QString endHint = TextTable::load(h.file("TikvoraText.ini")).entry(EndHint);
        QCOMPARE(action(h, "ActEnd")->toolTip(), endHint);
        QCOMPARE(action(h, "ActEnd")->statusTip(), endHint);
        QCOMPARE(action(h, "ActVysli")->text().remove(u'&'), QString("Text 23"));
        const QStringList menus {"Zoznam1", "Upravy1", "Nastavenie1", "Pomoc1"};
        // The four menus take consecutive texts in the order of the names: Zoznam1 has "Text 25"
        // and Pomoc1, with m = 3, has "Text 28".
        for (int m = 0; m < 4; ++m)
            QCOMPARE(main->findChild<QMenu *>(menus[m])->title().remove(u'&'),
                     QStringLiteral("Text %1").arg(25 + m));

        QCOMPARE(h.windows->nastavForm()->windowTitle(), QString("Text 40"));
        QCOMPARE(h.windows->nastavForm()->findChild<QLabel *>("ComboBoxLabel")->text(), QString("Text 41"));
        QCOMPARE(h.windows->nastavForm()->cancelButton()->text(), QString("Text 42"));
        QCOMPARE(h.windows->nastavForm()->connectionsLabel(), QString("Text 88"));
        QCOMPARE(h.windows->viewForm()->windowTitle(), QString("Text 43"));
        QCOMPARE(action(h, "ActChybne")->text().remove(u'&'), QString("Text 90"));
        QCOMPARE(action(h, "ActChybne")->statusTip(), QString("Text 91"));
        QCOMPARE(h.windows->viewForm()->stopCaption(), QString("Text 92"));
        QCOMPARE(h.windows->viewForm()->doneText(), QString("Text 93"));
        QCOMPARE(h.windows->viewForm()->failedText(), QString("Text 94"));
        TVlozForm *vloz = h.windows->vlozForm();
        QCOMPARE(vloz->windowTitle(), QString("Text 44"));
        QCOMPARE(vloz->findChild<QLabel *>("SimEditLabel")->text(), QString("Text 45"));
        QCOMPARE(vloz->findChild<QLabel *>("PopisEditLabel")->text(), QString("Text 46"));
        QCOMPARE(vloz->findChild<QLabel *>("Label1")->text(), QString("Text 47"));
        QCOMPARE(vloz->cancelButton()->text(), QString("Text 48"));
        QCOMPARE(vloz->profileBox()->count(), 10);
        QCOMPARE(vloz->profileBox()->itemText(9), QString("Profil 10"));
        // The About box keeps its own texts.
        QCOMPARE(h.windows->abb()->windowTitle(), QString("About"));
    }

    void deliveredSlovakTextsAreInPlace()
    {
        MainFormHarness h;
        // Copied before start(), so that the window finds the file as its own. QFile::copy does
        // not overwrite, so the folder must not contain a text file yet.
        QVERIFY(QFile::copy(PORTABLE_DIR "/TikvoraText.ini", h.file("TikvoraText.ini")));
        QVERIFY(h.start());
        const TextTable delivered = TextTable::load(h.file("TikvoraText.ini"));
        QCOMPARE(h.main()->windowTitle(), delivered.entry(MainTitle));
        QCOMPARE(action(h, "ActPridat")->text(), delivered.entry(AddCaption));
        QCOMPARE(action(h, "ActVysli")->statusTip(), Hint::longPart(delivered.entry(SendHint)));
        // The search also returns actions that Qt creates itself, such as the one that shows and
        // hides a tool bar. The name prefix keeps the check to the program's own actions; an empty
        // caption or status text is reported with the action's name.
        for (QAction *act : h.main()->findChildren<QAction *>()) {
            if (act->objectName().startsWith("Act")) {
                QVERIFY2(!act->text().isEmpty(), qPrintable(act->objectName()));
                QVERIFY2(!act->statusTip().isEmpty(), qPrintable(act->objectName()));
            }
        }
        for (const char *name : {"Zoznam1", "Upravy1", "Nastavenie1", "Pomoc1"})
            QVERIFY2(!h.main()->findChild<QMenu *>(name)->title().isEmpty(), name);
        QCOMPARE(h.rowCells(0),
                 (QStringList {"", delivered.entry(AddressHeading), delivered.entry(DescriptionHeading),
                               delivered.entry(ProfileHeading), delivered.entry(StatusHeading)}));
        QCOMPARE(h.windows->vlozForm()->profileBox()->itemText(0), QString("Profil 1"));
        QCOMPARE(h.windows->nastavForm()->windowTitle(), delivered.entry(CommunicationTitle));
        QCOMPARE(h.windows->viewForm()->windowTitle(), delivered.entry(LogViewerTitle));
        QCOMPARE(h.windows->casForm()->windowTitle(), delivered.entry(TimeDialogTitle));
    }

    void withoutTheTextFileEveryTextIsEmpty()
    {
        // Neither a text file nor a delivered one is given to the harness. Older entries are then
        // empty, while those checked against builtIn() below still have a wording.
        MainFormHarness h;
        QVERIFY(h.start());
        QCOMPARE(h.main()->windowTitle(), QString());
        QCOMPARE(action(h, "ActPrec")->text(), QString());
        // The texts added for sending to many clocks keep their design wording.
        const TextTable &design = TextTable::builtIn();
        QCOMPARE(action(h, "ActChybne")->text(), design.entry(MarkFailedCaption));
        QCOMPARE(action(h, "ActChybne")->toolTip(), Hint::shortPart(design.entry(MarkFailedHint)));
        QCOMPARE(h.windows->nastavForm()->connectionsLabel(), design.entry(ConnectionsLabel));
        QCOMPARE(h.windows->viewForm()->stopCaption(), design.entry(StopCaption));
        QCOMPARE(h.windows->viewForm()->doneText(), design.entry(ProgressDoneLabel));
        // So do those of the connection test: the delivered Slovak wording.
        const TextTable delivered = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));
        QCOMPARE(action(h, "ActTest")->text(), delivered.entry(ProbeCaption));
        QCOMPARE(action(h, "ActTest")->toolTip(), Hint::shortPart(delivered.entry(ProbeHint)));
        QCOMPARE(action(h, "ActTest")->statusTip(), Hint::longPart(delivered.entry(ProbeHint)));
        QCOMPARE(h.windows->vlozForm()->profileBox()->count(), 10);
        QCOMPARE(h.windows->vlozForm()->profileBox()->itemText(0), QString());
        // An empty short hint shows no tooltip, not the (empty) caption.
        auto *button = qobject_cast<QToolButton *>(
            h.main()->findChild<QToolBar *>("ToolBar")->widgetForAction(action(h, "ActPrec")));
        // The tooltip event is sent straight to the button, so the test need not wait for the
        // hover delay. QToolTip may show nothing at all or an empty text, and both are accepted.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(button, &help);
        QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());
    }

    void designOfMenusAndToolBar()
    {
        MainFormHarness h;
        QVERIFY(h.start());
        TMainForm *main = h.main();
        const QStringList names {"ActEnd",    "ActPridat", "ActPrec",        "ActUpravit",
                                 "ActVsetko", "ActZrus",   "ActChybne",      "ActLog",
                                 "ActObsah",  "ActAbout",  "ActKomunikacia", "ActProfil",
                                 "ActVysli",  "ActTest",   "ActHistoria",    "ActNeaktualne"};
        // Checked before the properties below are read, so that a missing action is reported by
        // its name instead of failing on a null pointer.
        for (const QString &name : names) {
            QAction *act = main->findChild<QAction *>(name);
            QVERIFY2(act, qPrintable(name));
        }
        QCOMPARE(action(h, "ActPridat")->property("imageIndex").toInt(), 3);
        QCOMPARE(action(h, "ActObsah")->property("imageIndex").toInt(), 11);
        QCOMPARE(action(h, "ActTest")->property("imageIndex").toInt(), 10);
        QVERIFY(!action(h, "ActTest")->icon().isNull());
        QCOMPARE(action(h, "ActTest")->property("category").toString(), QString("Nastavenie"));
        QVERIFY(!action(h, "ActPridat")->icon().isNull());
        QCOMPARE(action(h, "ActVysli")->property("category").toString(), QString("Nastavenie"));

        // Turns a menu or tool bar into a list of names, so that order and grouping can be
        // compared at once. A separator becomes "-", and an entry without an object name becomes
        // an empty string, as in the expected lists for Upravy1 and the grid menu.
        auto itemNames = [](const QList<QAction *> &actions) {
            QStringList result;
            for (QAction *act : actions)
                result << (act->isSeparator() ? QStringLiteral("-") : act->objectName());
            return result;
        };
        QCOMPARE(itemNames(main->findChild<QMenu *>("Upravy1")->actions()),
                 (QStringList {"ActPridat", "ActPrec", "ActUpravit", "ActHistoria", "-", "ActVsetko",
                               "ActZrus", "ActChybne", "-", "ActMarkSelected", "ActUnmarkSelected", "", "-",
                               "ActFind", "-", "ActLog"}));
        QCOMPARE(action(h, "ActChybne")->property("category").toString(), QString("Upravy"));
        QVERIFY(!action(h, "ActChybne")->icon().isNull());
        QCOMPARE(itemNames(main->findChild<QMenu *>("Nastavenie1")->actions()),
                 (QStringList {"ActKomunikacia", "ActProfil", "ActPlan", "-", "ActTest", "ActVysli",
                               "ActNeaktualne", "ActPodlaPlanu"}));
        QCOMPARE(action(h, "ActNeaktualne")->property("category").toString(), QString("Nastavenie"));
        QCOMPARE(action(h, "ActNeaktualne")->property("imageIndex").toInt(), ImageList::kSendNeeded);
        QVERIFY(!action(h, "ActNeaktualne")->icon().isNull());
        QCOMPARE(action(h, "ActHistoria")->property("category").toString(), QString("Upravy"));
        // The grid's context menu: the record dialog and the history of the
        // row under the mouse, and what is done to the selected rows.
        QCOMPARE(itemNames(main->gridMenu()->actions()),
                 (QStringList {"ActUpravit", "ActHistoria", "-", "ActMarkSelected", "ActUnmarkSelected", "",
                               "-", "ActPrec"}));
        auto *toolBar = main->findChild<QToolBar *>("ToolBar");
        QCOMPARE(
            itemNames(toolBar->actions()),
            (QStringList {"ActPridat", "ActPrec", "ActUpravit", "-", "ActProfil", "ActLog", "-", "ActTest",
                          "ActNahlad", "ActVysli", "ActNeaktualne", "ActChybne", "-", "ActObsah"}));
        // A separator is compared by its width alone, whereas a button has to match in both
        // directions.
        for (QAction *act : toolBar->actions()) {
            QWidget *widget = toolBar->widgetForAction(act);
            if (act->isSeparator())
                QCOMPARE(widget->width(), TMainForm::kToolBarSeparatorWidth);
            else
                QCOMPARE(widget->size(), TMainForm::kToolButtonSize);
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(main->statusPanel(i)->width(), TMainForm::kStatusPanelWidths[i]);
    }

    void hintsShowInStatusPanelZeroAndAsTooltips()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
        QWidget *button = toolBar->widgetForAction(action(h, "ActLog"));
        QTest::mouseMove(button, QPoint(8, 8));
        // The status text follows from a mouse move that is handled by the event loop, so the
        // comparison is repeated until it holds or the time is up.
        QTRY_COMPARE(h.main()->statusPanel(0)->text(), QString("Dlhý 14"));

        QHelpEvent help(QEvent::ToolTip, QPoint(8, 8), button->mapToGlobal(QPoint(8, 8)));
        QApplication::sendEvent(button, &help);
        QCOMPARE(QToolTip::text(), QString("Krátky 14"));
        // Takes the tooltip away before the menu part, so that it does not lie over the menu or
        // stay for a later check.
        QToolTip::hideText();

        // Over a menu item the long part goes to panel 0 as well.
        QMenu *menu = h.main()->findChild<QMenu *>("Nastavenie1");
        // popup() returns at once, while exec() would block the test until the menu closes. The
        // menu has to be on screen before the mouse is moved to one of its items.
        menu->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseMove(menu, menu->actionGeometry(action(h, "ActVysli")).center());
        QTRY_COMPARE(h.main()->statusPanel(0)->text(), QString("Dlhý 24"));
        menu->hide();
        QCOMPARE(h.main()->statusPanel(1)->text(), QString());
    }

    void gridLayout()
    {
        MainFormHarness h;
        h.writeList(3);
        QVERIFY(h.start());
        DeviceGrid *grid = h.main()->grid();
        QCOMPARE(grid->objectName(), QString("Zaznam"));
        // The grid's model leaves out the header row, which it offers as header data: three
        // records give a rowCount of 3, although the list itself has four rows.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->columnCount(), 5);
        // The columns follow the window's width, the mark column aside.
        QCOMPARE(grid->columnWidth(0), DeviceGrid::kColumnWidths[0]);
        // Column 3 has become wider than its design width because the columns share the width of
        // the window, while column 0 keeps exactly its own.
        QVERIFY(grid->columnWidth(3) > DeviceGrid::kColumnWidths[3]);
        QCOMPARE(grid->rowHeight(2), 20);
        // Row numbers of the grid's current row are those of the list, where 1 is the first row
        // below the header.
        QCOMPARE(grid->currentListRow(), 1);
    }

    // A click on a check box toggles, also on the current row; a cell
    // holding something else than "1" becomes "1". Which moves change no
    // mark: TestListView.
    void checkBoxClicks()
    {
        MainFormHarness h;
        h.writeList(5);
        QVERIFY(h.start());
        // The arguments are column and row, as in cell() and setCell(). Row 1 is already the
        // current row after the start, so this click covers the case in which the selection does
        // not move.
        h.clickCell(0, 1);
        QCOMPARE(marks(h), (QStringList {"1", "", "", "", ""}));
        h.clickCell(0, 1);
        QCOMPARE(marks(h), (QStringList {"", "", "", "", ""}));
        // A list file may hold any text in the mark column. The click does not treat "x" as marked
        // and clear it, but sets the cell to "1".
        h.list().setCell(0, 5, "x");
        h.clickCell(0, 5);
        QCOMPARE(h.list().cell(0, 5), QString("1"));
    }

    // The record dialog's answer goes to the list's own add rule with the
    // grid's current row, and the grid moves onto the added row.
    void addOnAnEmptyListFillsThePlaceholder()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        // The twin starts with the same placeholder as the window. Every add in the window is then
        // repeated on it with the same row and record, so the test relies on the list's rules
        // instead of restating them.
        const auto twin = twinOf(h);
        h.answerRecord("192.168.1.10-12", "Hala 1", "Profil 2");
        h.main()->ActPridatExecute();
        QVERIFY(h.handled);
        // addClock() both changes the twin and returns the row of the added clock, so this one
        // line checks the position in the grid and brings the twin up to date for the comparison
        // of all rows.
        QCOMPARE(h.main()->grid()->currentListRow(),
                 twin->addClock(1, {"192.168.1.10-12", "Hala 1", "Profil 2"}));
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
        QVERIFY(h.list().hasRecords());

        h.answerRecord("10.0.0.2", "", "Vlastný");
        h.main()->ActPridatExecute();
        // The first add used up the placeholder, so the second one has to make a new row. The
        // current row was still 1 then, hence the 1 passed to the twin.
        QCOMPARE(h.main()->grid()->currentListRow(), twin->addClock(1, {"10.0.0.2", "", "Vlastný"}));
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
    }

    void addInsertsBelowTheCurrentRow()
    {
        MainFormHarness h;
        h.writeList(3, "1");
        QVERIFY(h.start());
        const auto twin = twinOf(h);
        // Row 1 of three is chosen so that inserting below it differs from appending at the end.
        // The marks are all "1", so a mark that moved or changed with the insertion would show in
        // the row comparison.
        h.main()->grid()->setCurrentRowQuietly(1);
        h.answerRecord("10.0.0.9", "nové", "Profil 3");
        h.main()->ActPridatExecute();
        QCOMPARE(h.main()->grid()->currentListRow(), twin->addClock(1, {"10.0.0.9", "nové", "Profil 3"}));
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
    }

    // Slovak letters typed into the record dialog reach List.txt each in its
    // own field and record, in the code page, however the keys come in.
    void slovakTypingReachesTheListFile_data()
    {
        QTest::addColumn<int>("typing");
        QTest::newRow("key by key") << int(KeyByKey);
        QTest::newRow("rolled: the next key down before the last comes up") << int(Rolled);
        QTest::newRow("composed by the input method") << int(Composed);
    }
    void slovakTypingReachesTheListFile()
    {
        QFETCH(int, typing);
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        // Address, description and profile of each record. Each field has letters outside ASCII,
        // so a letter that lands in the neighbouring field or gets lost changes the file.
        const QList<QStringList> records {
            {"10.0.0.1 ťž", "Hala A ľščťž", "Profil ôä"},
            {"10.0.0.2-4 Ď", "Vrátnica – Ľudovít Štúr", "Zmena ňŕĺ"},
        };
        for (const QStringList &record : records) {
            // The function runs while trigger() below is waiting for the dialog. It captures by
            // reference, which holds because trigger() returns before the record goes out of
            // scope.
            h.onNextDialog([&](QDialog *dialog) {
                auto *vloz = qobject_cast<TVlozForm *>(dialog);
                QVERIFY(vloz);
                type(vloz->addressEdit(), record.at(0), Typing(typing));
                type(vloz->descriptionEdit(), record.at(1), Typing(typing));
                type(vloz->profileBox()->lineEdit(), record.at(2), Typing(typing));
                QTest::mouseClick(vloz->okButton(), Qt::LeftButton);
            });
            // Triggers the action itself, not ActPridatExecute(), so the connection between the
            // two is covered too. h.handled then confirms that a dialog really appeared.
            action(h, "ActPridat")->trigger();
            QVERIFY(h.handled);
        }
        QVERIFY(h.main()->close());
        // Five lines a row, the header row first; Windows-1250, CR LF.
        const QByteArray expected =
            "\r\nIP adresa\r\nPopis\r\nProfil\r\nStav\r\n"
            "\r\n10.0.0.1 \x9D\x9E\r\nHala A \xBE\x9A\xE8\x9D\x9E\r\nProfil \xF4\xE4\r\n\r\n"
            "\r\n10.0.0.2-4 \xCF\r\nVr\xE1tnica \x96 \xBCudov\xEDt \x8At\xFAr\r\n"
            "Zmena \xF2\xE0\xE5\r\n\r\n";
        QCOMPARE(readBytes(h.file("List.txt")), expected);
    }

    void cancelledAddAndEditChangeNothing()
    {
        MainFormHarness h;
        h.writeList(2);
        QVERIFY(h.start());
        h.answerRecord("1.1.1.1", "x", "y", false);
        h.main()->ActPridatExecute();
        // An answer serves one dialog, so it is registered again for the second one. The last
        // argument false ends the dialog with Cancel although the fields were filled.
        h.answerRecord("1.1.1.1", "x", "y", false);
        h.main()->ActUpravitExecute();
        // The twin may be loaded this late because nothing has been saved: List.txt still holds
        // the rows from the start, and a change made by either cancelled dialog would show as a
        // difference.
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twinOf(h)));
    }

    void editKeepsMarkAndStatusAndPresetsTheRow()
    {
        MainFormHarness h;
        h.writeList(2, "1");
        QVERIFY(h.start());
        const auto twin = twinOf(h);
        h.main()->grid()->setCurrentRowQuietly(2);
        QString presetProfile;
        h.onNextDialog([&](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            // Read before anything is typed, so this is what the dialog was preset with. Only the
            // description is changed; address and profile have to come back as they were.
            presetProfile = vloz->record().profileName;
            QCOMPARE(vloz->record().address, QString("10.0.0.2"));
            vloz->descriptionEdit()->setText("vrátnica");
            QTest::mouseClick(vloz->okButton(), Qt::LeftButton);
        });
        h.main()->ActUpravitExecute();
        QCOMPARE(presetProfile, QString("Profil 1"));
        // The expected row comes from editClock(), which is given no mark and no status. The marks
        // were written as "1", so losing them during the edit would be noticed.
        twin->editClock(2, {"10.0.0.2", "vrátnica", "Profil 1"});
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
    }

    void editOfThePlaceholderMakesARecord()
    {
        MainFormHarness h;
        QVERIFY(h.start());
        const auto twin = twinOf(h);
        // Confirms the dialog with every field empty. The row then looks like the placeholder but
        // was entered by the operator, and the next add shows how the list tells the two apart.
        h.answerRecord("", "", "");
        h.main()->ActUpravitExecute();
        twin->editClock(1, {"", "", ""});
        QCOMPARE(h.list().hasRecords(), twin->hasRecords());
        // The next add inserts a row instead of overwriting this one.
        h.answerRecord("10.0.0.5", "", "Profil 1");
        h.main()->ActPridatExecute();
        twin->addClock(1, {"10.0.0.5", "", "Profil 1"});
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
    }

    void removeAsksFirst()
    {
        MainFormHarness h;
        h.writeTexts();
        h.writeList(3);
        QVERIFY(h.start());
        h.answerYes = false;
        h.main()->ActPrecExecute();
        // The harness records a question as its title, a bar and the text. With the answer No all
        // four rows stay: the header and three records.
        QCOMPARE(h.questions,
                 QStringList {TextTable::load(h.file("TikvoraText.ini")).entry(QuestionTitle) +
                              "|Odstrániť záznam?"});
        QCOMPARE(h.list().rows(), 4);

        h.answerYes = true;
        // Loaded after the refused removal, when the window's list and the file still agree.
        const auto twin = twinOf(h);
        h.main()->grid()->setCurrentRowQuietly(2);
        h.main()->ActPrecExecute();
        // removeRow() returns the row that should become current. Of three rows the second goes,
        // the third moves up into its place, and the result is 2 again.
        QCOMPARE(twin->removeRow(2), std::optional<int>(2));
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
        // The current row keeps its place, and no mark toggled.
        QCOMPARE(h.main()->grid()->currentListRow(), 2);
        QCOMPARE(marks(h), (QStringList {"", ""}));
    }

    void removingTheOnlyClockLeavesThePlaceholder()
    {
        MainFormHarness h;
        h.writeList(1, "1");
        QVERIFY(h.start());
        const auto twin = twinOf(h);
        QVERIFY(h.list().hasRecords());
        // No answer is set here, so the test relies on the harness saying Yes by default. With No,
        // the row would stay and the comparison below would fail.
        h.main()->ActPrecExecute();
        // An empty result means there is no record left to move to. The list keeps its blank row 1
        // all the same, which the comparison of all rows covers.
        QVERIFY(!twin->removeRow(1).has_value());
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
        QCOMPARE(h.list().hasRecords(), twin->hasRecords());
        // Removing on the empty list changes nothing else.
        h.main()->ActPrecExecute();
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
        // The next add fills row 1 again.
        h.answerRecord("10.0.0.1", "", "Profil 1");
        h.main()->ActPridatExecute();
        twin->addClock(1, {"10.0.0.1", "", "Profil 1"});
        QCOMPARE(MainFormHarness::rowsOf(h.list()), MainFormHarness::rowsOf(*twin));
    }

    void markAllAndClearMarks()
    {
        MainFormHarness h;
        // The folder is empty, so the only row is the placeholder. It can be marked like a record,
        // and clearing the marks empties it again.
        QVERIFY(h.start());
        h.main()->ActVsetkoExecute();
        QCOMPARE(marks(h), QStringList {"1"});
        h.main()->ActZrusExecute();
        QCOMPARE(marks(h), QStringList {""});
    }

    void portDialog_data()
    {
        // The columns are what is typed, whether OK or Cancel is pressed, the port afterwards, the
        // text stored in the INI file and the error expected. The default 10001 with an empty
        // stored text means that nothing was accepted.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("decimal") << "10002" << true << 10002 << "10002"
                                 << "";
        // The number is kept and stored as typed, beyond what a connection can use. It passes
        // because its lower 16 bits are not zero: 70000 - 65536 = 4464. The same goes for -1,
        // whose lower 16 bits are 65535.
        QTest::newRow("beyond 16 bits") << "70000" << true << 70000 << "70000"
                                        << "";
        QTest::newRow("negative") << "-1" << true << -1 << "-1"
                                  << "";
        // Hexadecimal 2711 is 8192 + 1792 + 16 + 1 = 10001, which happens to equal the default.
        // The stored text therefore proves the conversion: it is written in decimal and would be
        // empty if the input had been refused.
        QTest::newRow("hexadecimal") << "$2711" << true << 10001 << "10001"
                                     << "";
        QTest::newRow("not a number") << "12a" << true << 10001 << ""
                                      << "'12a' is not a valid integer value";
        QTest::newRow("empty") << "" << true << 10001 << ""
                               << "'' is not a valid integer value";
        QTest::newRow("cancelled") << "555" << false << 10001 << ""
                                   << "";
        // Port 0 lets the system pick any port: refused, not tried. 65536
        // is 0 in the 16 bits a connection uses.
        QTest::newRow("port 0") << "0" << true << 10001 << ""
                                << "<NoClockPort>: 0";
        QTest::newRow("port 65536") << "65536" << true << 10001 << ""
                                    << "<NoClockPort>: 65536";
    }
    void portDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(int, port);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        MainFormHarness h;
        QVERIFY(h.start());
        QString shown;
        h.onNextDialog([&](QDialog *dialog) {
            auto *nastav = qobject_cast<TNastavForm *>(dialog);
            shown = nastav->portText();
            // The field opens with the current port in it, and without clearing it the typed
            // characters would be added to that number. For the empty row nothing is typed, so the
            // field stays empty.
            nastav->portEdit()->clear();
            QTest::keyClicks(nastav->portEdit(), typed);
            QTest::mouseClick(ok ? nastav->okButton() : nastav->cancelButton(), Qt::LeftButton);
        });
        h.main()->ActKomunikaciaExecute();
        QCOMPARE(shown, QString("10001"));
        QCOMPARE(h.main()->port(), port);
        // The data rows hold a marker instead of the wording, which is looked up here because it
        // needs the folder of the running test. Rows without the marker are left as they are.
        error.replace("<NoClockPort>", TextTable::load(h.file("TikvoraText.ini")).entry(NoClockPort));
        QCOMPARE(h.errors, error.isEmpty() ? QStringList() : QStringList {error});
        // Loading has to succeed even when nothing was stored, as in the cancelled row. A missing
        // key then reads as an empty text.
        const auto ini = IniFile::load(h.file("Tikvora.INI"));
        QVERIFY(ini.ok());
        QCOMPARE(ini->readString("PC", "Port"), stored);

        // The next opening shows the stored port, not what was typed.
        h.onNextDialog([&](QDialog *dialog) {
            shown = qobject_cast<TNastavForm *>(dialog)->portText();
            dialog->reject();
        });
        h.main()->ActKomunikaciaExecute();
        QCOMPARE(shown, QString::number(port));
    }

    // Connections at once, under the port: the same conversion and errors,
    // its range, and nothing stored when either field is wrong.
    void connectionsInTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("connections");
        QTest::addColumn<QString>("error");
        // Numbers from 1 to 64 are taken. With 65, 0 or a text that is no number the value stays
        // at 8, the one written to the INI file before the start.
        QTest::newRow("decimal") << "4" << 4 << "";
        QTest::newRow("hexadecimal") << "0x10" << 16 << "";
        QTest::newRow("highest") << "64" << 64 << "";
        QTest::newRow("above 64") << "65" << 8 << "Text 95: 65";
        QTest::newRow("zero") << "0" << 8 << "Text 95: 0";
        // The harness's text file lacks the platform's entries: their
        // compiled-in wording.
        const QString notANumber = TextTable::builtIn().entry(NotAnIntegerText);
        QTest::newRow("not a number") << "x" << 8 << Wording::fill(notANumber, {"x"});
        QTest::newRow("empty") << "" << 8 << Wording::fill(notANumber, {""});
    }
    void connectionsInTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, connections);
        QFETCH(QString, error);
        MainFormHarness h;
        h.writeTexts();
        // Both starting values differ from everything entered later, so an unchanged value can be
        // told from a newly stored one.
        QVERIFY(TextFile::write(h.file("Tikvora.INI"), {"[PC]", "Port=4000", "Connections=8"}).ok());
        QVERIFY(h.start());
        QCOMPARE(h.main()->connections(), 8);
        QString shown;
        h.onNextDialog([&](QDialog *dialog) {
            auto *nastav = qobject_cast<TNastavForm *>(dialog);
            shown = nastav->connectionsText();
            // The port is changed to a valid number in every row. If the connections are wrong,
            // the port has to stay at 4000 as well, which shows that both fields are checked
            // before either is stored.
            nastav->portEdit()->setText("5000");
            nastav->connectionsEdit()->clear();
            QTest::keyClicks(nastav->connectionsEdit(), typed);
            QTest::mouseClick(nastav->okButton(), Qt::LeftButton);
        });
        h.main()->ActKomunikaciaExecute();
        QCOMPARE(shown, QString("8"));
        QCOMPARE(h.main()->connections(), connections);
        QCOMPARE(h.errors, error.isEmpty() ? QStringList() : QStringList {error});
        const auto ini = IniFile::load(h.file("Tikvora.INI"));
        QCOMPARE(ini->readString("PC", "Connections"), QString::number(connections));
        // A wrong field stores neither.
        QCOMPARE(h.main()->port(), error.isEmpty() ? 5000 : 4000);
        QCOMPARE(ini->readString("PC", "Port"), error.isEmpty() ? QString("5000") : QString("4000"));
    }

    void portThatCannotBeSavedIsStillUsed()
    {
        MainFormHarness h;
        QVERIFY(h.start());
        // The folder with the INI file's name is made after the start, so reading the settings is
        // not disturbed and it is the save that fails. The new port is in use nevertheless, and
        // the error is shown once.
        QVERIFY(QDir(h.folder()).mkdir("Tikvora.INI"));
        h.onNextDialog([](QDialog *dialog) {
            auto *nastav = qobject_cast<TNastavForm *>(dialog);
            nastav->portEdit()->setText("4000");
            QTest::mouseClick(nastav->okButton(), Qt::LeftButton);
        });
        h.main()->ActKomunikaciaExecute();
        QCOMPARE(h.main()->port(), 4000);
        QCOMPARE(h.errors, QStringList {PlatformMessages::unableToWrite(h.file("Tikvora.INI"))});
    }

    void logBeforeAnyTransferIsAnErrorAndNoWindow()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        h.main()->ActLogExecute();
        QCOMPARE(h.errors.size(), 1);
        // The message is built with an empty reason, which leaves its fixed beginning with the
        // file's path. The system's own wording of the reason is not compared, since it can differ
        // between systems.
        QVERIFY(
            h.errors.first().startsWith(PlatformMessages::cannotOpenFile(h.file("Tikvora.Log"), QString())));
        // The title is still the one from the text file, not the log's path: the viewer was
        // neither filled nor shown.
        QCOMPARE(h.windows->viewForm()->windowTitle(), QString("Text 43"));
        QVERIFY(!h.windows->viewForm()->isVisible());
    }

    void logShowsTheFileNewestFirstWithItsPathAsTitle()
    {
        MainFormHarness h;
        QVERIFY(h.start());
        // Written after the start, so the log must be read when the viewer is opened. The lines
        // are already in the file with the newest first, and the viewer has to keep that order.
        QVERIFY(TextFile::write(h.file("Tikvora.Log"),
                                {"02.01.2025 10:00:00 -> nový", "01.01.2025 10:00:00 -> starý"})
                    .ok());
        QStringList seen;
        QString title;
        h.onNextDialog([&](QDialog *dialog) {
            auto *viewer = qobject_cast<TViewForm *>(dialog);
            // Lines and title are copied while the viewer is open and compared after it has
            // closed.
            seen = viewer->lines();
            title = viewer->windowTitle();
            dialog->close();
        });
        h.main()->ActLogExecute();
        QVERIFY(h.handled);
        QCOMPARE(seen, (QStringList {"02.01.2025 10:00:00 -> nový", "01.01.2025 10:00:00 -> starý"}));
        QCOMPARE(title, h.file("Tikvora.Log"));
    }

    void helpOpensTheDocumentAsOneArgument()
    {
        MainFormHarness h;
        QVERIFY(h.start());
        const QString path = h.file("Tikvora.html");
        // The error can be tested only where the help path already points into this folder while
        // the file is missing. Otherwise the window looks elsewhere, and the test goes on with the
        // part in which the file exists.
        if (h.main()->helpPath() == path) {
            h.main()->ActObsahExecute();
            QCOMPARE(h.errors.size(), 1);
            QVERIFY(h.errors.first().startsWith(PlatformMessages::cannotOpenFile(path, QString())));
            QVERIFY(h.openedHelp.isEmpty());
        }
        // Forgets the error from the first attempt, so that the last check speaks of the second
        // one alone.
        h.errors.clear();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        file.close();
        h.main()->ActObsahExecute();
        QCOMPARE(h.openedHelp, QStringList {path});
        QVERIFY(h.errors.isEmpty());
    }

    void helpPathWithABlank()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Program s medzerou");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/Tikvora.html");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The folder given with --dir and the program's own path differ, and the help file has to
        // be found in the former. The window is built without the harness and never started, since
        // the path is known after construction.
        auto options = StartOptions::parse({"--dir", folder}, "/opt/tikvora/Tikvora");
        QVERIFY(options.ok());
        TMainForm main(*options);
        QCOMPARE(main.helpPath(), folder + "/Tikvora.html");
    }

    void aboutBoxShowsModally()
    {
        MainFormHarness h;
        QVERIFY(h.start());
        h.onNextDialog([&](QDialog *dialog) {
            // Both sides of QCOMPARE need the same type, hence the cast to QDialog. The dialog
            // that opens has to be the one the windows object holds, and Escape ends it.
            QCOMPARE(dialog, static_cast<QDialog *>(h.windows->abb()));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        h.main()->ActAboutExecute();
        QVERIFY(h.handled);
    }

    void closeBoxAndActEndSaveAlike_data()
    {
        QTest::addColumn<bool>("byAction");
        QTest::newRow("close box") << false;
        QTest::newRow("ActEnd") << true;
    }
    void closeBoxAndActEndSaveAlike()
    {
        QFETCH(bool, byAction);
        MainFormHarness h;
        h.writeList(2);
        QVERIFY(h.start());
        // Marking a row changes the list. Without a change the file would keep its old content,
        // and the check below could not tell a save from no save.
        h.clickCell(0, 2);
        if (byAction)
            action(h, "ActEnd")->trigger();
        else
            h.main()->close();
        QVERIFY(!h.main()->isVisible());
        QVERIFY(h.questions.isEmpty());
        const auto saved = TextFile::read(h.file("List.txt"));
        QCOMPARE(saved->lines.mid(10, 5), (QStringList {"1", "10.0.0.2", "hodiny 2", "Profil 1", "stav 2"}));
    }

    // A save at closing that fails asks, showing the reason, whether to
    // close all the same (the window could not be closed at all); No keeps
    // the window and the list until the file can be written.
    void aFailedSaveAtClosingAsksWhetherToCloseAnyway()
    {
        MainFormHarness h;
        h.writeList(1);
        QVERIFY(h.start());
        // No cell is changed in this test. The save is attempted because the list file is gone,
        // and it fails because a folder has taken its place.
        QVERIFY(QFile::remove(h.file("List.txt")));
        QVERIFY(QDir(h.folder()).mkdir("List.txt"));
        h.answerYes = false;
        QVERIFY(!h.main()->close());
        QVERIFY(h.main()->isVisible());
        // The reason is part of the question, so no separate error is shown for it. Answering No
        // makes close() return false and leaves the window visible.
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.questions.size(), 1);
        const QString question = h.questions.first();
        QVERIFY2(question.contains(h.file("List.txt")), qPrintable(question));
        QVERIFY2(question.endsWith(h.main()->texts().entry(CloseWithoutSavingQuestion)),
                 qPrintable(question));

        // Once the file can be written, closing works.
        QVERIFY(QDir(h.folder()).rmdir("List.txt"));
        QVERIFY(h.main()->close());
        // The header and one clock at five lines each make ten, so the kept list was written in
        // full.
        QCOMPARE(TextFile::read(h.file("List.txt"))->lines.size(), 10);
    }

    // A folder that has become read-only, or a list file that cannot be
    // replaced: closing says why, naming the file. No keeps the window and
    // the list (marks included) in memory until the file can be written;
    // Yes closes without saving.
    void aListThatCannotBeWrittenStaysInMemory_data()
    {
        QTest::addColumn<QString>("readOnly"); // a file name, or empty for the folder
        QTest::addColumn<bool>("closeAnyway");
        QTest::newRow("read-only folder, kept") << QString() << false;
        QTest::newRow("list cannot be replaced, kept") << "List.txt" << false;
        QTest::newRow("read-only folder, closed anyway") << QString() << true;
    }
    void aListThatCannotBeWrittenStaysInMemory()
    {
        QFETCH(QString, readOnly);
        QFETCH(bool, closeAnyway);
        MainFormHarness h;
        h.writeList(2);
        QVERIFY(h.start());
        const QByteArray before = readBytes(h.file("List.txt"));
        h.clickCell(0, 2);
        QCOMPARE(h.list().cell(DeviceList::MarkColumn, 2), QString("1"));

        // Write access is taken away after the start and after the edit, with the bytes of the
        // file noted before. An empty name in the data row selects the whole folder.
        ReadOnlyPath path(readOnly.isEmpty() ? h.folder() : h.file(readOnly));
        // Taking the rights away has no effect for some users, a superuser for instance. The save
        // would then succeed and the checks below would say nothing, so the row is skipped.
        if (!path.works())
            QSKIP("this file system lets this user write there");
        h.answerYes = closeAnyway;
        QCOMPARE(h.main()->close(), closeAnyway);
        QCOMPARE(h.main()->isVisible(), !closeAnyway);
        QCOMPARE(h.questions.size(), 1);
        QVERIFY2(
            h.questions.first().contains(PlatformMessages::cannotCreateFile(h.file("List.txt"), QString())),
            qPrintable(h.questions.first()));
        // The failed save must not leave a shortened or half-written file: the old bytes are still
        // there, whichever answer was given.
        QCOMPARE(readBytes(h.file("List.txt")), before);
        if (closeAnyway)
            return;
        QCOMPARE(h.rowCells(2), (QStringList {"1", "10.0.0.2", "hodiny 2", "Profil 1", "stav 2"}));

        // Write access comes back before the second attempt, which now has to store the mark set
        // while the file could not be written.
        path.release();
        QVERIFY(h.main()->close());
        QCOMPARE(TextFile::read(h.file("List.txt"))->lines.mid(10, 5),
                 (QStringList {"1", "10.0.0.2", "hodiny 2", "Profil 1", "stav 2"}));
    }

    // Closing with the list as it was read does not write it: a read-only
    // folder closes at once, and the file keeps its bytes (its line ends
    // too). The load at start counted as a change before.
    void closingAnUnchangedListDoesNotRewriteIt()
    {
        MainFormHarness h;
        // Written with plain line feeds, whereas the window saves with CR LF. Any rewriting, even
        // with the same cells, would therefore change the bytes.
        const QByteArray lf = "\nIP adresa\nPopis\nProfil\nStav\n1\n10.0.0.1\nhodiny\nProfil 1\nstav\n";
        QVERIFY(writeBytes(h.file("List.txt"), lf));
        QVERIFY(h.start());
        // There is no check of works() here. Where the user can write in spite of the protection,
        // a rewrite still shows in the comparison of the bytes.
        ReadOnlyPath path(h.folder());
        QVERIFY(h.main()->close());
        QCOMPARE(h.questions, QStringList());
        QCOMPARE(h.errors, QStringList());
        path.release();
        QCOMPARE(readBytes(h.file("List.txt")), lf);
    }

    // A termination signal closes even when the list cannot be saved:
    // nobody is asked, and the window goes.
    void terminationClosesWhenTheListCannotBeSaved()
    {
        MainFormHarness h;
        h.writeList(2);
        QVERIFY(h.start());
        h.clickCell(0, 2);
        TerminationSignals termination;
        // Has to hold before the signal is raised. If it were not intercepted, SIGTERM would end
        // the whole test program by default.
        QVERIFY(termination.isActive());
        connect(&termination, &TerminationSignals::received, h.main(), &TMainForm::closeLikeCloseBox);
        QVERIFY(QFile::remove(h.file("List.txt")));
        QVERIFY(QDir(h.folder()).mkdir("List.txt"));
        // If the window did ask, the answer No would keep it open and the wait below would fail.
        // That makes this the stricter setting.
        h.answerYes = false;
        QCOMPARE(::raise(SIGTERM), 0);
        // The signal is turned into a close by way of the event loop, so the window is still
        // visible for a moment after raise() has returned.
        QTRY_VERIFY(!h.main()->isVisible());
        QCOMPARE(h.questions, QStringList());
        QCOMPARE(h.errors, QStringList());
        // The folder that blocks the save is still in place: closing neither replaced it nor wrote
        // the list.
        QVERIFY(QFileInfo(h.file("List.txt")).isDir());
    }

    void terminationSignalClosesLikeTheCloseBox()
    {
        MainFormHarness h;
        h.writeList(1);
        QVERIFY(h.start());
        TerminationSignals termination;
        QVERIFY(termination.isActive());
        connect(&termination, &TerminationSignals::received, h.main(), &TMainForm::closeLikeCloseBox);
        // With the file removed, its presence at the end proves that closing saved the list,
        // although no cell was changed.
        QVERIFY(QFile::remove(h.file("List.txt")));

        // With a dialog open: it ends as cancelled, then the window closes.
        h.onNextDialog([](QDialog *) { ::raise(SIGTERM); });
        h.main()->ActAboutExecute();
        QVERIFY(h.handled);
        QTRY_VERIFY(!h.main()->isVisible());
        QVERIFY(QFile::exists(h.file("List.txt")));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests; a slot ending in _data provides the rows for the test of the same name. The moc output is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestMainForm)
#include "TestMainForm.moc"
