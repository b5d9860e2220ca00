/*
 * Shows each small dialog for real, sends it keys, clicks and close events as an operator would,
 * and reads back whether it is still visible, its result code and its texts. Qt Test runs each
 * private slot as a test of its own, and a slot with a twin ending in _data runs once for each row
 * the twin adds. The tests share no state: each builds its own dialogs, and only the English texts
 * are installed once for the whole run. Fields and buttons are mostly found by object name, so
 * renaming a widget in a form breaks the rows that name it.
 */
#include "app/NastavForm.h"
#include "app/Tabb.h"
#include "app/ViewForm.h"
#include "devices/ui/VlozForm.h"
#include "platform/TextCodec.h"
#include "settings/Settings.h"
#include "support/EnglishTexts.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The small dialogs on their own: which keys close them, their fields, and
// how they take and give their texts.
class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // Must stay void, as QVERIFY leaves the function it stands in with a plain return. Focus is
    // given only once the window is up, so that it replaces whatever the dialog focuses on
    // opening, such as OK in the port dialog.
    template<typename Dialog> static void showAndFocus(Dialog &dialog, QWidget *focus)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        focus->setFocus();
    }

private slots:
    // Qt Test calls this once before the first test function, so the texts are in place before a
    // dialog is built.
    void initTestCase() { installEnglishTexts(); }

    // A question with buttons of its own: Enter takes the first, Esc and
    // the close box the last, the way out; nothing else is chosen for the
    // operator.
    void choiceBoxWayOutIsTheLastButton_data()
    {
        // The act is a small command language read by the timer's lambda: "Esc", "Enter", "close",
        // or "click " followed by the button's exact text, ampersand included. The number chosen
        // is the zero-based place in the list given to askChoice, so 2 is "Way out".
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("chosen");
        QTest::newRow("Esc") << "Esc" << 2;
        QTest::newRow("close box") << "close" << 2;
        QTest::newRow("Enter") << "Enter" << 0;
        QTest::newRow("second button") << "click &Second" << 1;
        QTest::newRow("last button") << "click Way out" << 2;
    }
    void choiceBoxWayOutIsTheLastButton()
    {
        QFETCH(QString, act);
        QFETCH(int, chosen);
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QStringList seen;
        bool acted = false;
        // Has to be queued before askChoice, which does not return until the box is answered; the
        // zero timer then fires inside the box's own event loop. The captured locals outlive the
        // lambda for the same reason.
        QTimer::singleShot(0, &parent, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            acted = true;
            // The texts are noted before anything is pressed. The count of 3 checked later shows
            // that the box adds no button beyond those it was given.
            for (QAbstractButton *button : box->buttons())
                seen << button->text();
            if (act == "Esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (act == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (act == "close")
                box->close();
            // Runs for every act but matches only the click rows: "click &Second" equals "click "
            // plus "&Second", while "Esc" equals no such string. The box is still there after a
            // key closed it, because askChoice has not yet returned.
            for (QAbstractButton *button : box->buttons()) {
                if (act == "click " + button->text())
                    button->click();
            }
        });
        const int answer =
            Prompts::askChoice(&parent, "Title", "Question?", {"&First", "&Second", "Way out"});
        // Tells a box that was never found, and so never acted on, from one that gave the wrong
        // answer.
        QVERIFY(acted);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(answer, chosen);
    }

    // Enter in a field is OK, Esc is Cancel; a button takes Enter itself.
    void portDialogKeys_data()
    {
        // The focus column holds an object name. The result column counts only in rows where the
        // dialog closes; the 0 beside a true staysOpen is a filler that is not compared.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("result");
        QTest::newRow("enter in the field")
            << "ComboBox" << int(Qt::Key_Return) << false << int(QDialog::Accepted);
        // Qt::Key_Enter is the keypad's key and Qt::Key_Return the main one. They are separate
        // codes, so a handler that knows only one of them fails one of these rows.
        QTest::newRow("keypad enter in the field")
            << "Connections" << int(Qt::Key_Enter) << false << int(QDialog::Accepted);
        QTest::newRow("esc in the field")
            << "ComboBox" << int(Qt::Key_Escape) << false << int(QDialog::Rejected);
        QTest::newRow("esc on OK") << "Button2" << int(Qt::Key_Escape) << false << int(QDialog::Rejected);
        QTest::newRow("a letter in the field") << "ComboBox" << int(Qt::Key_A) << true << 0;
        QTest::newRow("enter on OK") << "Button2" << int(Qt::Key_Return) << false << int(QDialog::Accepted);
        QTest::newRow("enter on cancel")
            << "Button3" << int(Qt::Key_Return) << false << int(QDialog::Rejected);
        QTest::newRow("space on OK") << "Button2" << int(Qt::Key_Space) << false << int(QDialog::Accepted);
    }
    void portDialogKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, staysOpen);
        QFETCH(int, result);
        TNastavForm dialog;
        auto *target = dialog.findChild<QWidget *>(focus);
        QVERIFY(target);
        showAndFocus(dialog, target);
        QTest::keyClick(target, Qt::Key(key));
        // No wait is needed, since keyClick delivers the event before it returns.
        QCOMPARE(dialog.isVisible(), staysOpen);
        if (!staysOpen)
            QCOMPARE(dialog.result(), result);
    }

    void portDialogOpensWithOkFocusedAndTakesItsTexts()
    {
        TNastavForm dialog;
        // QDialog hands an unhandled Enter to its default button, and push buttons in a dialog are
        // autoDefault unless told otherwise. With both properties off, Enter in a field cannot
        // reach a button by that route.
        QVERIFY(!dialog.okButton()->isDefault() && !dialog.okButton()->autoDefault());
        QVERIFY(!dialog.cancelButton()->isDefault() && !dialog.cancelButton()->autoDefault());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.focusWidget(), dialog.okButton());
        QCOMPARE(dialog.okButton()->nextInFocusChain(), dialog.cancelButton());

        // Qt treats "[*]" in a window title as the place of the modified mark and drops it from an
        // unmodified window, so a title holding it literally has to be escaped on the way in. The
        // window handle is asked because it holds the title after that step.
        dialog.setTexts("Spojenie [*]", "<b>Port</b>:", "Storno");
        // What the title bar shows, after Qt's "[*]" handling.
        QCOMPARE(dialog.windowHandle()->title(), QString("Spojenie [*]"));
        auto *label = dialog.findChild<QLabel *>("ComboBoxLabel");
        QCOMPARE(label->text(), QString("<b>Port</b>:"));
        // Plain text makes the tags in a label show as typed; with automatic detection
        // "<b>Port</b>:" would turn into bold text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.cancelButton()->text(), QString("Storno"));
        // The typed digit lands after the preset text, giving 100012. That is above any port
        // number, so the field itself does not stop such input; typedSettings is where a port is
        // refused.
        dialog.setPortText("10001");
        QTest::keyClicks(dialog.portEdit(), "2");
        QCOMPARE(dialog.portText(), QString("100012"));
    }

    // The dialog edits a settings value: its fields start from it, what is
    // typed comes back in it with the keys it does not show kept, and a
    // refused field gives an error instead of a value.
    void portDialogEditsTheSettingsValue()
    {
        TNastavForm dialog;
        Settings settings;
        // historyDays is set here but not touched through a field; comparing whole values below
        // proves that it comes back unchanged.
        settings.port = 4000;
        settings.connections = 8;
        settings.historyDays = 30;
        dialog.setSettings(settings);
        QCOMPARE(dialog.portText(), QString("4000"));
        QCOMPARE(dialog.connectionsText(), QString("8"));

        const TextTable texts;
        // Hexadecimal is accepted: "0x10" is read as 16, the number expected below.
        dialog.connectionsEdit()->setText("0x10");
        const Result<Settings> typed = dialog.typedSettings(texts);
        QVERIFY(typed.ok());
        Settings expected = settings;
        expected.connections = 16;
        QVERIFY(*typed == expected);

        dialog.connectionsEdit()->setText("65");
        QVERIFY(!dialog.typedSettings(texts).ok());
        // Put back to 8 so that the port alone can cause the next refusal; 65536 is one above the
        // highest TCP port, 65535.
        dialog.connectionsEdit()->setText("8");
        dialog.portEdit()->setText("65536");
        QVERIFY(!dialog.typedSettings(texts).ok());
    }

    // The whole window, frame and title bar included, is centred: a title
    // bar left out of the sum pushed the dialog half its height too low, and
    // lower still once the window system knew the frame.
    void centringCountsTheFrame_data()
    {
        // Frame and client are given in the same coordinates, since only the client's offset
        // inside the frame matters. The expected point is the client's top left corner, not the
        // frame's.
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("clientAt");
        const QRect desktop(0, 0, 1280, 1024);
        // The record dialog, 633 x 128, under a window manager that draws a
        // 20-pixel title bar and 1-pixel borders: the frame is 635 x 149.
        QTest::newRow("no frame") << QRect(0, 0, 633, 128) << QRect(0, 0, 633, 128) << desktop
                                  << QPoint(323, 448);
        // Worked through: the frame's left is (1280 - 635) / 2 = 322 and its top (1024 - 149) / 2
        // = 437, both rounded down. Adding the border of 1 and the title bar of 20 gives 323, 457.
        QTest::newRow("title bar and borders")
            << QRect(322, 435, 635, 149) << QRect(323, 455, 633, 128) << desktop << QPoint(323, 457);
        QTest::newRow("same window elsewhere, as before its first showing")
            << QRect(-1, -20, 635, 149) << QRect(0, 0, 633, 128) << desktop << QPoint(323, 457);
        // The area's own origin is added: (992 - 149) / 2 = 421, plus 32 for the panel and 20 for
        // the title bar, makes 473.
        QTest::newRow("panel at the top of the desktop")
            << QRect(0, 0, 635, 149) << QRect(1, 20, 633, 128) << QRect(0, 32, 1280, 992) << QPoint(323, 473);
        // The area starts at x 1280, so the left is 1280 + 642 + 1 = 1923, and the top is 465 + 20
        // = 485.
        QTest::newRow("second screen") << QRect(0, 0, 635, 149) << QRect(1, 20, 633, 128)
                                       << QRect(1280, 0, 1920, 1080) << QPoint(1923, 485);
        // The profile editor on a small desktop: its title bar stays on it.
        QTest::newRow("taller than the desktop")
            << QRect(0, 0, 566, 594) << QRect(1, 20, 564, 573) << QRect(0, 0, 800, 500) << QPoint(118, 20);
    }
    void centringCountsTheFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, client);
        QFETCH(QRect, area);
        QFETCH(QPoint, clientAt);
        // A frame too tall for the area is held at its top edge: 594 in 500 would start at -47,
        // but the expected y of 20 puts the frame at 0 and the title bar in view.
        QCOMPARE(FixedDialog::centredClientPosition(frame, client, area), clientAt);
    }

    // Every showing lands in the same centred place, also after the operator
    // moved the dialog away.
    void everyShowingIsCentred_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("record dialog") << "VlozForm";
        QTest::newRow("port dialog") << "NastavForm";
        QTest::newRow("log viewer") << "ViewForm";
    }
    void everyShowingIsCentred()
    {
        QFETCH(QString, dialog);
        QWidget owner;
        // All three are built so that the row's object name can pick one through the common base
        // class; only that one is shown. The owner must be declared first: the dialogs are then
        // destroyed before it and leave its child list, where otherwise it would delete objects
        // that live on the stack.
        TVlozForm record(&owner);
        TNastavForm port(&owner);
        TViewForm viewer(&owner);
        auto *shown = owner.findChild<FixedDialog *>(dialog);
        QVERIFY(shown);
        QList<QRect> frames;
        for (int showing = 0; showing < 3; ++showing) {
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            // Read only after exposure and before the move, so each entry is where the dialog
            // itself chose to appear. The move before hiding gives the next showing a wrong
            // position to correct.
            frames << shown->frameGeometry();
            shown->move(shown->pos() + QPoint(40, 70));
            shown->hide();
        }
        const QRect area = shown->screen()->availableGeometry();
        // One pixel of slack covers the halves lost in rounding. The later showings are compared
        // with the first exactly, as the same sum must give the same place.
        QVERIFY2(qAbs(frames.first().center().x() - area.center().x()) <= 1 &&
                     qAbs(frames.first().center().y() - area.center().y()) <= 1,
                 qPrintable(QStringLiteral("frame centre %1,%2, desktop centre %3,%4")
                                .arg(frames.first().center().x())
                                .arg(frames.first().center().y())
                                .arg(area.center().x())
                                .arg(area.center().y())));
        QCOMPARE(frames.at(1), frames.first());
        QCOMPARE(frames.at(2), frames.first());
    }

    void closeBoxOfTheRecordDialogIsCancel()
    {
        TVlozForm dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Sends the same close event as the title bar's close box.
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Enter in a field is O.K., Esc is Cancel; a button takes Enter itself.
    void recordDialogKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("result");
        QTest::newRow("enter in the address")
            << "SimEdit" << int(Qt::Key_Return) << false << int(QDialog::Accepted);
        QTest::newRow("enter in the profile box")
            << "ProfilBox" << int(Qt::Key_Enter) << false << int(QDialog::Accepted);
        QTest::newRow("esc") << "PopisEdit" << int(Qt::Key_Escape) << false << int(QDialog::Rejected);
        // Button2 confirms in both dialogs, but Cancel is Button1 here and Button3 in the port
        // dialog.
        QTest::newRow("enter on O.K.") << "Button2" << int(Qt::Key_Return) << false << int(QDialog::Accepted);
        QTest::newRow("enter on Cancel")
            << "Button1" << int(Qt::Key_Return) << false << int(QDialog::Rejected);
        QTest::newRow("a letter in the address") << "SimEdit" << int(Qt::Key_A) << true << 0;
    }
    void recordDialogKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, staysOpen);
        QFETCH(int, result);
        TVlozForm dialog;
        QWidget *target = dialog.findChild<QWidget *>(focus);
        // An editable combo box is typed into through its inner line edit, so that is where the
        // keys must go. The check that follows covers both a missing widget and a box without an
        // editor.
        if (auto *box = qobject_cast<QComboBox *>(target))
            target = box->lineEdit();
        QVERIFY(target);
        showAndFocus(dialog, target);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(dialog.isVisible(), staysOpen);
        if (!staysOpen)
            QCOMPARE(dialog.result(), result);
    }

    void recordDialogPresetsAndTakesTypedProfileNames()
    {
        TVlozForm dialog;
        QStringList names;
        for (int k = 1; k <= 10; ++k)
            names << QStringLiteral("Zmena %1").arg(k);
        dialog.setProfileNames(names);
        QCOMPARE(dialog.profileBox()->count(), 10);

        // The preset name is not among the ten, yet it must be kept as text instead of falling
        // back to a list item.
        dialog.presetFrom({"10.0.0.7-9", "Hala", "Neznámy"});
        QCOMPARE(dialog.record().profileName, QString("Neznámy"));
        dialog.presetNew();
        QCOMPARE(dialog.record().address, QString("0.0.0.0"));
        QCOMPARE(dialog.record().description, QString());
        QCOMPARE(dialog.record().profileName, QString("Zmena 1"));

        // Typing a name and pressing Enter keeps it as typed and adds no item.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit *field = dialog.profileBox()->lineEdit();
        // "Zmen" begins all ten names, so inline completion would turn it into "Zmena 1", and the
        // usual insert policy of an editable combo box would add it as an eleventh item on Enter.
        // Both must be off for these checks to hold.
        field->clear();
        QTest::keyClicks(field, "Zmen");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.record().profileName, QString("Zmen"));
        QCOMPARE(dialog.profileBox()->count(), 10);
    }

    void doubleClickOnTheProfileBoxChoosesThroughTheEditor()
    {
        TVlozForm dialog;
        dialog.setProfileNames({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
        dialog.presetFrom({"1.2.3.4", "", "typed"});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Without an editor nothing happens.
        QTest::mouseDClick(dialog.profileBox()->lineEdit(), Qt::LeftButton);
        QCOMPARE(dialog.record().profileName, QString("typed"));

        // The chooser captures this by reference, so one chooser serves both double clicks. Empty
        // means that nothing was chosen, and the typed name must then stay.
        std::optional<int> answer;
        int asked = 0;
        dialog.setProfileChooser([&] {
            ++asked;
            return answer;
        });
        QTest::mouseDClick(dialog.profileBox()->lineEdit(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(dialog.record().profileName, QString("typed"));
        // A zero-based place in the names: A is 0, so 3 is D.
        answer = 3;
        QTest::mouseDClick(dialog.profileBox()->lineEdit(), Qt::LeftButton);
        QCOMPARE(dialog.record().profileName, QString("D"));
    }

    void logViewerLoadsTheFileAndItsPathBecomesTheTitle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        TViewForm viewer;
        const QString title = TextTable::builtIn().entry(LogViewerTitle);
        viewer.setTitleText(title);

        // The file does not exist yet. A failed load must leave the title as it was, since the
        // path becomes the title only once its file is shown.
        auto missing = viewer.loadFile(path);
        QVERIFY(!missing.ok());
        QVERIFY2(missing.error().message.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)),
                 qPrintable(missing.error().message));
        QCOMPARE(viewer.windowTitle(), title);

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written in the ANSI encoding, so the accented letter checks the decoding as well. The
        // text ends with a line break, yet only two lines are expected: the last break adds no
        // empty one.
        file.write(*TextCodec::toAnsi("14.03.2024 10:00:01 -> Koniec prenosu\r\n"
                                      "14.03.2024 10:00:00 -> Začiatok prenosu\r\n"));
        file.close();
        QVERIFY(viewer.loadFile(path).ok());
        QCOMPARE(viewer.windowTitle(), path);
        QCOMPARE(viewer.lines(),
                 (QStringList {"14.03.2024 10:00:01 -> Koniec prenosu",
                               "14.03.2024 10:00:00 -> Začiatok prenosu"}));

        // Log text is shown literally, markup and all.
        viewer.appendLine("<b>nový</b>");
        QCOMPARE(viewer.lines().last(), QString("<b>nový</b>"));
        // An emptied memo must count as no lines, not as one empty line, and the next line
        // appended must not have a blank one before it.
        viewer.clearLines();
        QVERIFY(viewer.lines().isEmpty());
        viewer.appendLine("prvý");
        QCOMPARE(viewer.lines(), QStringList {"prvý"});
    }

    // Esc closes the viewer, but not while a run is awaited or going on.
    void logViewerTakesNoTypingAndEscClosesIt()
    {
        TViewForm viewer;
        viewer.appendLine("riadok");
        showAndFocus(viewer, viewer.memo());
        QVERIFY(viewer.memo()->isReadOnly());
        // Both inserting and deleting are tried, as read-only has to stop either.
        QTest::keyClicks(viewer.memo(), "abc");
        QTest::keyClick(viewer.memo(), Qt::Key_Delete);
        QCOMPARE(viewer.lines(), QStringList {"riadok"});
        QCOMPARE(viewer.memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(viewer.memo()->font().pixelSize(), 13);
        // Esc is held off from this call until runFinished, so the viewer cannot be closed in the
        // gap between asking for a run and its start. The same key is sent in each of the three
        // stages, and only the last one closes the window.
        viewer.expectRun();
        QTest::keyClick(viewer.memo(), Qt::Key_Escape);
        QVERIFY(viewer.isVisible());
        viewer.runStarted();
        QTest::keyClick(viewer.memo(), Qt::Key_Escape);
        QVERIFY(viewer.isVisible());
        viewer.runFinished();
        QTest::keyClick(viewer.memo(), Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
    }

    void aboutBoxClosesOnEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("esc") << int(Qt::Key_Escape);
    }
    void aboutBoxClosesOnEnterAndEsc()
    {
        QFETCH(int, key);
        Tabb about;
        showAndFocus(about, about.findChild<QPushButton *>("Button1"));
        QTest::keyClick(about.focusWidget(), Qt::Key(key));
        QVERIFY(!about.isVisible());
        // Esc ends in Accepted too, unlike QDialog's usual handling, which rejects.
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void aboutBoxShowsItsOwnTextsAndLogo()
    {
        Tabb about;
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.findChild<QLabel *>("Label1")->text(), QString("Tikvora Software"));
        QCOMPARE(about.findChild<QLabel *>("Label5")->text(), QString("Win 10 / 8 / 7 / XP"));
        // The trailing blank is part of the expected text.
        QCOMPARE(about.findChild<QLabel *>("Label2")->text(), QString("Version 1.00.05 TCP "));
        QCOMPARE(about.findChild<QLabel *>("Label4")->text(), QString("All Rights Reserved."));
        // Only checked for being filled in, so its wording may change without touching this test.
        QVERIFY(!about.findChild<QLabel *>("Label3")->text().isEmpty());
        const QPixmap logo = about.findChild<QLabel *>("Image1")->pixmap();
        QCOMPARE(logo.size(), QSize(200, 100));
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "TestDialogs.moc"
