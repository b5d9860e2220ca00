#include "support/MainFormHarness.h"

#include "app/NastavForm.h"
#include "app/ViewForm.h"
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "platform/TextFile.h"
#include "rings/ui/RingsForm.h"
#include "texts/TextEntry.h"
#include "transfer/TransferHost.h"
#include "widgets/AccessKeys.h"
#include "widgets/PlainText.h"

#include "support/HeldPause.h"
#include "support/LoopbackClocks.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// The device list as the operator works it with the mouse and the keyboard:
// which moves change a mark, the keys of the window and its dialogs, the
// search, the state filter, sorting by a column, the summary in the status
// bar and the actions on the selected rows.
class TestListView : public QObject
{
    Q_OBJECT

private:
    // Only a guard against a hang: every run here ends well before it.
    static constexpr int kHangGuardMs = 60000;

    static DeviceGrid *grid(MainFormHarness &h) { return h.main()->grid(); }
    static QStringList marks(MainFormHarness &h)
    {
        QStringList result;
        for (int row = 1; row < h.list().rows(); ++row)
            result << h.list().cell(DeviceList::MarkColumn, row);
        return result;
    }
    // The addresses the grid shows, top to bottom.
    static QStringList shownAddresses(MainFormHarness &h)
    {
        QStringList result;
        const QAbstractItemModel *model = grid(h)->model();
        for (int r = 0; r < model->rowCount(); ++r)
            result << model->index(r, DeviceList::AddressColumn).data().toString();
        return result;
    }
    static QAction *action(MainFormHarness &h, const char *name)
    {
        return h.main()->findChild<QAction *>(QLatin1String(name));
    }
    static QLineEdit *searchBox(MainFormHarness &h) { return h.main()->findChild<QLineEdit *>("SearchBox"); }
    static QComboBox *stateFilter(MainFormHarness &h)
    {
        return h.main()->findChild<QComboBox *>("StateFilter");
    }
    static QLabel *summary(MainFormHarness &h) { return h.main()->findChild<QLabel *>("SummaryPanel"); }

    // Clicks an item of a menu of the menu bar, as the mouse does.
    static void chooseFromMenu(MainFormHarness &h, const char *menuName, QAction *item)
    {
        auto *menu = h.main()->findChild<QMenu *>(QLatin1String(menuName));
        QVERIFY(menu);
        QVERIFY(item);
        menu->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // Presses the keys of `steps` on the grid, one step a word: "c0:2"
    // clicks column 0 of shown row 2, "s1:4" Shift-clicks, "k1:3" Ctrl-clicks,
    // and Down, Up, PgDn, PgUp, Home, End, Space and Del press that key.
    static void perform(MainFormHarness &h, const QString &steps)
    {
        static const QHash<QString, Qt::Key> keys {
            {"Down", Qt::Key_Down},   {"Up", Qt::Key_Up},      {"PgDn", Qt::Key_PageDown},
            {"PgUp", Qt::Key_PageUp}, {"Home", Qt::Key_Home},  {"End", Qt::Key_End},
            {"Space", Qt::Key_Space}, {"Del", Qt::Key_Delete},
        };
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (keys.contains(step)) {
                QTest::keyClick(grid(h), keys.value(step));
                continue;
            }
            const QStringList place = step.mid(1).split(u':');
            const Qt::KeyboardModifiers modifiers = step.startsWith(u's') ? Qt::ShiftModifier
                : step.startsWith(u'k')                                   ? Qt::ControlModifier
                                                                          : Qt::NoModifier;
            h.clickCell(place.at(0).toInt(), place.at(1).toInt(), modifiers);
        }
    }

private slots:
    // A mark changes only on a click on its check box, on Space and by the
    // mark actions: moving through the list with the keys or the mouse
    // leaves every mark as it is.
    void marksChangeOnlyWhenAskedFor_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("arrow keys move without marking")
            << "c1:1 Down Down Down Up" << QStringList {"", "", "", "", ""};
        QTest::newRow("a check box, then arrow keys")
            << "c0:1 Down Down Down" << QStringList {"1", "", "", "", ""};
        QTest::newRow("page and end keys") << "c1:2 PgDn Home End PgUp" << QStringList {"", "", "", "", ""};
        QTest::newRow("two clicks on a check box") << "c0:3 c0:3" << QStringList {"", "", "", "", ""};
        QTest::newRow("a click on another column") << "c2:4 c4:4" << QStringList {"", "", "", "", ""};
        QTest::newRow("space marks the current row") << "c1:2 Space" << QStringList {"", "1", "", "", ""};
        QTest::newRow("space twice") << "c1:2 Space Space" << QStringList {"", "", "", "", ""};
        QTest::newRow("space after a move") << "c1:2 Down Down Space" << QStringList {"", "", "", "1", ""};
        QTest::newRow("space marks the selected rows")
            << "c1:2 s1:4 Space" << QStringList {"", "1", "1", "1", ""};
        QTest::newRow("ctrl-click adds a row to the selection")
            << "c1:1 k1:5 Space" << QStringList {"1", "", "", "", "1"};
    }
    void marksChangeOnlyWhenAskedFor()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, marks);
        MainFormHarness h;
        h.writeList(5);
        QVERIFY(h.start());
        grid(h)->setFocus();
        perform(h, steps);
        QCOMPARE(TestListView::marks(h), marks);
    }

    // Removing the last row, the current one, leaves the mark of the row
    // above it as it was, marked or not.
    void removingTheLastRowLeavesTheMarkAbove_data()
    {
        QTest::addColumn<QString>("markAbove");
        QTest::newRow("unmarked") << QString();
        QTest::newRow("marked") << QString("1");
    }
    void removingTheLastRowLeavesTheMarkAbove()
    {
        QFETCH(QString, markAbove);
        MainFormHarness h;
        h.writeList(3);
        QVERIFY(h.start());
        if (!markAbove.isEmpty())
            h.clickCell(0, 2);
        h.clickCell(1, 3);
        auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
        QTest::mouseClick(toolBar->widgetForAction(action(h, "ActPrec")), Qt::LeftButton);
        QCOMPARE(h.list().rows(), 3);
        QCOMPARE(grid(h)->currentListRow(), 2);
        QCOMPARE(marks(h), (QStringList {"", markAbove}));
    }

    // Every menu title has an access key of its own, which opens it with Alt;
    // F10 opens the first menu.
    void menusOpenFromTheKeyboard()
    {
        MainFormHarness h;
        h.writeTexts(MainFormHarness::textEntries());
        QVERIFY(h.start());
        QSet<QChar> keys;
        const QList<QAction *> titles = h.main()->menuBar()->actions();
        QCOMPARE(titles.size(), 4);
        for (QAction *title : titles) {
            const QString text = title->text();
            const qsizetype amp = text.indexOf(u'&');
            QVERIFY2(amp >= 0 && amp + 1 < text.size() && text.at(amp + 1).isLetterOrNumber(),
                     qPrintable(text));
            const QChar key = text.at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys << key;
            // Every item of the menu has an access key too.
            for (QAction *item : title->menu()->actions())
                QVERIFY2(item->isSeparator() || item->text().contains(u'&'), qPrintable(item->text()));
        }
        QMenu *edit = h.main()->findChild<QMenu *>("Upravy1");
        const QString editTitle = edit->menuAction()->text();
        const QChar editKey = editTitle.at(editTitle.indexOf(u'&') + 1);
        h.main()->activateWindow();
        grid(h)->setFocus();
        QTest::keyClick(grid(h), Qt::Key(editKey.toUpper().unicode()), Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        edit->hide();
        QTRY_VERIFY(!edit->isVisible());

        QTest::keyClick(grid(h), Qt::Key_F10);
        QTRY_VERIFY(h.main()->findChild<QMenu *>("Zoznam1")->isVisible());
        h.main()->findChild<QMenu *>("Zoznam1")->hide();
    }

    // Within each menu every item has a key of its own, whichever text file
    // the folder holds: with two items on one key, the key only moves
    // between them, and a key of its own may trigger another command (in the
    // list's menu "Kedy zvoní" shared the E of "Export", and its K was Quit's).
    void everyMenuItemHasItsOwnKey_data()
    {
        using TransferFixture::TextsFile;
        QTest::addColumn<int>("textsFile");
        for (const TextsFile file : {TextsFile::Delivered, TextsFile::English, TextsFile::Original})
            QTest::newRow(TransferFixture::nameOf(file)) << int(file);
    }
    void everyMenuItemHasItsOwnKey()
    {
        QFETCH(int, textsFile);
        MainFormHarness h;
        QFile texts(h.file(QStringLiteral("TikvoraText.ini")));
        QVERIFY(texts.open(QIODevice::WriteOnly) &&
                texts.write(TransferFixture::bytesOf(TransferFixture::TextsFile(textsFile))) > 0);
        texts.close();
        QVERIFY(h.start());
        QList<QMenu *> menus;
        for (QAction *title : h.main()->menuBar()->actions())
            menus << title->menu();
        menus << h.main()->findChildren<QMenu *>().toList();
        QStringList clashes;
        for (QMenu *menu : std::as_const(menus)) {
            QHash<QChar, QString> keys;
            for (QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                const QChar key = AccessKeys::keyOf(item->text());
                if (key.isNull() || keys.contains(key))
                    clashes << keys.value(key) + " / " + item->text();
                keys.insert(key, item->text());
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(", ")));
        // The rings window from the keyboard: Alt and the menu's key, then
        // the item's key.
        QMenu *list = h.main()->findChild<QMenu *>("Zoznam1");
        const QChar listKey = AccessKeys::keyOf(list->menuAction()->text());
        const QChar ringsKey = AccessKeys::keyOf(action(h, "ActKedyZvoni")->text());
        bool opened = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *rings = qobject_cast<RingsForm *>(QApplication::activeModalWidget())) {
                opened = true;
                rings->reject();
            }
        });
        closer.start(10);
        h.main()->activateWindow();
        grid(h)->setFocus();
        QTest::keyClick(grid(h), Qt::Key(listKey.toUpper().unicode()), Qt::AltModifier);
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key(ringsKey.toUpper().unicode()));
        QTRY_VERIFY(opened);
        QVERIFY(h.main()->isVisible());
    }

    // The commands' shortcuts follow the desktop's conventions.
    void shortcutsOfTheCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("quit") << "ActEnd" << QKeySequence(QKeySequence::Quit);
        QTest::newRow("add") << "ActPridat" << QKeySequence(Qt::Key_Insert);
        QTest::newRow("help") << "ActObsah" << QKeySequence(QKeySequence::HelpContents);
        QTest::newRow("history") << "ActHistoria" << QKeySequence(Qt::CTRL | Qt::Key_H);
        QTest::newRow("send") << "ActVysli" << QKeySequence(Qt::CTRL | Qt::Key_Return);
        QTest::newRow("export") << "ActExport" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("import") << "ActImport" << QKeySequence(Qt::CTRL | Qt::Key_I);
        QTest::newRow("find") << "ActFind" << QKeySequence(QKeySequence::Find);
    }
    void shortcutsOfTheCommands()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, shortcut);
        MainFormHarness h;
        QVERIFY(h.start());
        QAction *act = action(h, qPrintable(name));
        QVERIFY(act);
        QVERIFY2(act->shortcuts().contains(shortcut), qPrintable(act->shortcut().toString()));
    }

    // In the list, Enter edits the current row, Delete removes it after the
    // question, F1 opens the help and Ctrl+F goes to the search box.
    void keysOfTheList()
    {
        MainFormHarness h;
        h.writeList(3);
        QVERIFY(h.start());
        h.main()->activateWindow();
        h.clickCell(1, 2);
        QVERIFY(grid(h)->hasFocus());

        QString preset;
        h.onNextDialog([&](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            QVERIFY(vloz);
            preset = vloz->addressEdit()->text();
            dialog->reject();
        });
        QTest::keyClick(grid(h), Qt::Key_Return);
        QVERIFY(h.handled);
        QCOMPARE(preset, QString("10.0.0.2"));

        // The window system gives the keyboard back to the list.
        QApplication::setActiveWindow(h.main());
        grid(h)->setFocus();
        QTest::keyClick(grid(h), Qt::Key_Delete);
        QCOMPARE(h.questions.size(), 1);
        QCOMPARE(h.list().rows(), 3);
        QCOMPARE(h.list().cell(DeviceList::AddressColumn, 2), QString("10.0.0.3"));

        QVERIFY(TestFiles::writeBytes(h.file("Tikvora.html"), "<html></html>"));
        QTest::keyClick(grid(h), Qt::Key_F1);
        QCOMPARE(h.openedHelp, QStringList {h.main()->helpPath()});

        QTest::keyClick(grid(h), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(searchBox(h));
        QTRY_VERIFY(searchBox(h)->hasFocus());
    }

    // Enter in a field of the communication and the record dialogs is OK;
    // Esc is Cancel.
    void enterConfirmsTheDialogs()
    {
        MainFormHarness h;
        h.writeList(1);
        QVERIFY(h.start());
        h.onNextDialog([](QDialog *dialog) {
            auto *field = dialog->findChild<QLineEdit *>("ComboBox");
            QVERIFY(field);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "10005");
            QTest::keyClick(field, Qt::Key_Return);
        });
        h.main()->ActKomunikaciaExecute();
        QVERIFY(h.handled);
        QCOMPARE(h.main()->port(), 10005);

        h.onNextDialog([](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            QVERIFY(vloz);
            vloz->addressEdit()->setFocus();
            QTest::keyClick(vloz->addressEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(vloz->addressEdit(), "10.0.0.9");
            QTest::keyClick(vloz->addressEdit(), Qt::Key_Enter);
        });
        h.main()->ActPridatExecute();
        QVERIFY(h.handled);
        QCOMPARE(h.list().rows(), 3);
        QCOMPARE(h.list().cell(DeviceList::AddressColumn, 2), QString("10.0.0.9"));

        h.onNextDialog([](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            QVERIFY(vloz);
            QTest::keyClicks(vloz->addressEdit(), "5");
            QTest::keyClick(vloz->addressEdit(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        });
        h.main()->ActUpravitExecute();
        QVERIFY(h.handled);
        QCOMPARE(h.list().cell(DeviceList::AddressColumn, 1), QString("10.0.0.1"));
    }

    // The search finds text in the address, description, profile and status,
    // and an address inside a range row; Esc shows the whole list again.
    void searchFindsRows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("description, any letter case") << "SKLAD" << QStringList {"10.0.0.5-9"};
        QTest::newRow("an address inside a range") << "10.0.0.7" << QStringList {"10.0.0.5-9"};
        QTest::newRow("an address after a range") << "10.0.0.10" << QStringList {"10.0.0.10"};
        QTest::newRow("part of an address") << "192.168" << QStringList {"192.168.1.3"};
        QTest::newRow("profile") << "Profil 2" << QStringList {"10.0.0.5-9", "192.168.1.3"};
        QTest::newRow("status") << "chyba" << QStringList {"192.168.1.3"};
        QTest::newRow("nothing") << "xyz" << QStringList {};
    }
    void searchFindsRows()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        MainFormHarness h;
        QVERIFY(TextFile::write(h.file("List.txt"),
                                {"", "IP adresa",   "Popis",      "Profil",   "Stav", //
                                 "", "10.0.0.1",    "Hala A",     "Profil 1", "odoslané", //
                                 "", "10.0.0.5-9",  "Sklad",      "Profil 2", "odoslané", //
                                 "", "192.168.1.3", "Kancelária", "Profil 2", "Chyba spojenia", //
                                 "", "10.0.0.10",   "Dvor",       "Profil 3", ""})
                    .ok());
        QVERIFY(h.start());
        const QStringList all {"10.0.0.1", "10.0.0.5-9", "192.168.1.3", "10.0.0.10"};
        QTest::keyClick(grid(h), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(searchBox(h));
        QTest::keyClicks(searchBox(h), typed);
        QCOMPARE(shownAddresses(h), shown);
        QTest::keyClick(searchBox(h), Qt::Key_Escape);
        QCOMPARE(searchBox(h)->text(), QString());
        QCOMPARE(shownAddresses(h), all);
    }

    // A grid without clocks says why across itself: an empty list names the
    // commands that fill it, a search that finds nothing says so; once a
    // clock is added or the search cleared, the text goes.
    void anEmptyGridSaysWhy()
    {
        MainFormHarness h;
        h.writeTexts(MainFormHarness::textEntries());
        h.writeList(0);
        QVERIFY(h.start());
        const TextTable &texts = h.main()->texts();
        const QString emptyList = texts.entry(EmptyListHint)
                                      .arg(PlainText::commandName(texts.entry(AddCaption)),
                                           PlainText::commandName(texts.entry(ListMenu)) + " → " +
                                               PlainText::commandName(texts.entry(ImportCaption)));
        QCOMPARE(grid(h)->emptyText(), emptyList);
        QVERIFY(!emptyList.contains(u'&') && !emptyList.contains("%1") && !emptyList.contains("..."));
        // A search in an empty list: it is still the list that is empty.
        QTest::keyClick(grid(h), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(searchBox(h), "10.0");
        QCOMPARE(grid(h)->emptyText(), emptyList);

        MainFormHarness two;
        two.writeList(2);
        QVERIFY(two.start());
        QCOMPARE(grid(two)->emptyText(), QString());
        QTest::keyClick(grid(two), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(searchBox(two), "nikde");
        QCOMPARE(grid(two)->emptyText(), two.main()->texts().entry(NothingFoundHint));
        QTest::keyClick(searchBox(two), Qt::Key_Escape);
        QCOMPARE(grid(two)->emptyText(), QString());
    }

    // A click on a heading sorts the view by its column, a second click the
    // other way, a third shows the list's own order. The list, its file and
    // the order of a send stay as they are.
    void sortingChangesOnlyTheView()
    {
        MainFormHarness h;
        const QStringList lines {"", "IP adresa", "Popis", "Profil",   "Stav", //
                                 "", "10.0.0.10", "C",     "Profil 1", "", //
                                 "", "10.0.0.9",  "A",     "Profil 1", "", //
                                 "", "10.0.0.1",  "D",     "Profil 1", "", //
                                 "", "10.0.0.2",  "B",     "Profil 1", ""};
        QVERIFY(TextFile::write(h.file("List.txt"), lines).ok());
        const QByteArray before = readBytes(h.file("List.txt"));
        QVERIFY(h.start());
        QHeaderView *header = grid(h)->horizontalHeader();
        const auto clickHeading = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        };
        clickHeading(DeviceList::DescriptionColumn);
        QCOMPARE(shownAddresses(h), (QStringList {"10.0.0.9", "10.0.0.2", "10.0.0.10", "10.0.0.1"}));
        clickHeading(DeviceList::DescriptionColumn);
        QCOMPARE(shownAddresses(h), (QStringList {"10.0.0.1", "10.0.0.10", "10.0.0.2", "10.0.0.9"}));
        // Addresses by their numbers.
        clickHeading(DeviceList::AddressColumn);
        QCOMPARE(shownAddresses(h), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.9", "10.0.0.10"}));

        // The check boxes of the top two rows shown: the list's rows 3 and 4.
        h.clickCell(DeviceList::MarkColumn, 1);
        h.clickCell(DeviceList::MarkColumn, 2);
        QCOMPARE(marks(h), (QStringList {"", "", "1", "1"}));
        QList<QString> sent;
        for (const DeviceRecord &record : h.list().markedSnapshot())
            sent << record.address;
        QCOMPARE(sent, (QList<QString> {"10.0.0.1", "10.0.0.2"}));

        clickHeading(DeviceList::AddressColumn);
        clickHeading(DeviceList::AddressColumn);
        QCOMPARE(shownAddresses(h), (QStringList {"10.0.0.10", "10.0.0.9", "10.0.0.1", "10.0.0.2"}));
        // Saved as the list is: the file differs from before only by the marks.
        QVERIFY(h.main()->close());
        QStringList expected = lines;
        expected[15] = "1";
        expected[20] = "1";
        QVERIFY(TextFile::write(h.file("expected.txt"), expected).ok());
        QCOMPARE(readBytes(h.file("List.txt")), readBytes(h.file("expected.txt")));
        QVERIFY(before != readBytes(h.file("List.txt")));
    }

    // The selected rows, or all the rows found (Ctrl+A), get a profile at
    // once from the Úpravy menu; the others keep theirs.
    void bulkProfileChange_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("selected rows") << ""
                                       << "c1:2 s1:4" << QList<int> {2, 3, 4};
        QTest::newRow("ctrl-clicked rows") << ""
                                           << "c1:1 k1:5 k1:12" << QList<int> {1, 5, 12};
        QTest::newRow("the rows found") << "10.0.0.1"
                                        << "CtrlA" << QList<int> {1, 10, 11, 12};
    }
    void bulkProfileChange()
    {
        QFETCH(QString, search);
        QFETCH(QString, steps);
        QFETCH(QList<int>, changed);
        MainFormHarness h;
        h.writeTexts();
        h.writeList(12);
        QVERIFY(h.start());
        const TextTable texts = TextTable::load(h.file("TikvoraText.ini"));
        if (!search.isEmpty()) {
            QTest::keyClick(grid(h), Qt::Key_F, Qt::ControlModifier);
            QTest::keyClicks(searchBox(h), search);
        }
        grid(h)->setFocus();
        if (steps == "CtrlA")
            QTest::keyClick(grid(h), Qt::Key_A, Qt::ControlModifier);
        else
            perform(h, steps);

        auto *edit = h.main()->findChild<QMenu *>("Upravy1");
        auto *profiles = h.main()->findChild<QMenu *>("AssignProfileMenu");
        QVERIFY(profiles);
        edit->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(profiles->menuAction()).center());
        QTRY_VERIFY(profiles->isVisible());
        QAction *third = h.main()->findChild<QAction *>("AssignProfile3");
        QTest::mouseClick(profiles, Qt::LeftButton, {}, profiles->actionGeometry(third).center());
        for (int row = 1; row <= 12; ++row)
            QCOMPARE(h.list().cell(DeviceList::ProfileColumn, row),
                     changed.contains(row) ? texts.profileName(3) : texts.profileName(1));
        QCOMPARE(marks(h), QStringList(12, QString()));
    }

    // Delete removes the selected rows after one question that says how
    // many; the mark actions of the menu mark and unmark the selected rows.
    void actionsOnTheSelectedRows()
    {
        MainFormHarness h;
        h.writeTexts();
        h.writeList(6);
        QVERIFY(h.start());
        const TextTable texts = TextTable::load(h.file("TikvoraText.ini"));
        perform(h, "c1:2 s1:4");
        chooseFromMenu(h, "Upravy1", action(h, "ActMarkSelected"));
        QCOMPARE(marks(h), (QStringList {"", "1", "1", "1", "", ""}));
        perform(h, "c1:3");
        chooseFromMenu(h, "Upravy1", action(h, "ActUnmarkSelected"));
        QCOMPARE(marks(h), (QStringList {"", "1", "", "1", "", ""}));

        perform(h, "c1:2 s1:5");
        h.answerYes = false;
        QTest::keyClick(grid(h), Qt::Key_Delete);
        QCOMPARE(h.questions,
                 QStringList {texts.entry(QuestionTitle) + '|' + texts.entry(RemoveSelectedQuestion).arg(4)});
        QCOMPARE(h.list().rows(), 7);
        h.answerYes = true;
        QTest::keyClick(grid(h), Qt::Key_Delete);
        QCOMPARE(h.questions.size(), 2);
        QCOMPARE(h.list().rows(), 3);
        QCOMPARE(h.list().cell(DeviceList::AddressColumn, 1), QString("10.0.0.1"));
        QCOMPARE(h.list().cell(DeviceList::AddressColumn, 2), QString("10.0.0.6"));
        QCOMPARE(grid(h)->currentListRow(), 2);
        QCOMPARE(marks(h), (QStringList {"", ""}));
    }

    // The summary counts the rows, the clocks and the marks as they change.
    void summaryFollowsTheList()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(TextFile::write(h.file("List.txt"),
                                {"", "IP adresa", "Popis", "Profil", "Stav", //
                                 "", "10.0.0.1", "", "Profil 1", "", //
                                 "", "10.0.0.5-9", "", "Profil 1", ""})
                    .ok());
        QVERIFY(h.start());
        const TextTable texts = TextTable::load(h.file("TikvoraText.ini"));
        const QString format = texts.entry(SummaryCounts);
        QVERIFY(summary(h));
        QTRY_COMPARE(summary(h)->text(), format.arg(2).arg(6).arg(0));
        auto *neverSent = h.main()->findChild<QLabel *>("SummaryNeverSent");
        QVERIFY(neverSent);
        QCOMPARE(neverSent->text(), QString("6"));
        h.clickCell(DeviceList::MarkColumn, 2);
        QTRY_COMPARE(summary(h)->text(), format.arg(2).arg(6).arg(1));
        h.answerRecord("10.0.0.20-21", "", "Profil 1");
        auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
        QTest::mouseClick(toolBar->widgetForAction(action(h, "ActPridat")), Qt::LeftButton);
        QVERIFY(h.handled);
        QTRY_COMPARE(summary(h)->text(), format.arg(3).arg(8).arg(1));
        QCOMPARE(neverSent->text(), QString("8"));
    }

    // Esc closes the progress view once its run has ended, not before.
    void escClosesTheProgressViewAfterTheRun()
    {
        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2"}));
        auto pause = HeldPause::holdingAll();
        MainFormHarness h;
        QVERIFY(
            TransferFixture::makeFolder(h.folder(), clocks.port(), {{"1", "127.0.0.2", "", "Profil 1", ""}}));
        QVERIFY(h.startSending(pause));
        QSignalSpy finished(h.main()->transferHost(), &TransferHost::runFinished);
        bool openDuringTheRun = false;
        h.onNextDialog([&](QDialog *viewer) {
            QTRY_VERIFY_WITH_TIMEOUT(pause->held() > 0, kHangGuardMs);
            QTest::keyClick(viewer, Qt::Key_Escape);
            openDuringTheRun = viewer->isVisible();
            pause->setHolding(false);
            pause->releaseAll();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
            QTest::keyClick(viewer, Qt::Key_Escape);
        });
        h.main()->ActVysliExecute();
        QVERIFY(h.handled);
        QVERIFY(openDuringTheRun);
        QVERIFY(!h.windows->viewForm()->isVisible());
    }
};

QTEST_MAIN(TestListView)
#include "TestListView.moc"
