/*
 * Drives the time dialog TCasForm as an operator would, with mouse clicks and typed keys, and
 * looks at its controls by their object names. Most tests set a time, show the dialog with
 * showActive(), act on it and read the dialog result, time() or breakLength(). Several show the
 * same form twice, because the check box and the length are kept from one use to the next while
 * the time is set anew. OK is enabled only while a full time is entered, so tests that press it
 * first call setTime() or type one.
 */
#include "profiles/ui/CasForm.h"
#include "profiles/ui/SpinEdit.h"
#include "texts/TextEntry.h"

#include "TestTexts.h"
#include "support/EnterAndEsc.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

class TestCasForm : public QObject
{
    Q_OBJECT

private:
    // The lookup needs both the name and the type to match. A missing control ends the run,
    // because a function that returns a value cannot use QVERIFY and the callers use the pointer
    // without checking it.
    template<typename T> static T *control(const TCasForm &form, const char *name)
    {
        auto *widget = form.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("control %s missing", name);
        return widget;
    }

    static void showActive(TCasForm &form)
    {
        form.show();
        form.activateWindow();
        // Typed keys and focus need an active window, so waiting for mere exposure would not be
        // enough. A failure here returns from the helper only; the test itself goes on.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

private slots:
    void firstUseShowsClearedBoxAndDisabledLength()
    {
        TCasForm form;
        showActive(form);
        QVERIFY(!control<QCheckBox>(form, "CheckBox")->isChecked());
        auto *length = control<SpinEdit>(form, "VlozDlzka");
        QVERIFY(!length->isEnabled());
        QCOMPARE(length->value(), 10);
        QCOMPARE(length->minimum(), 1);
        QCOMPARE(length->maximum(), 32);
        // The mask takes two digits on each side of the colon and shows "_" for a blank, so an
        // empty field looks like the "__:__" of an empty schedule slot.
        QCOMPARE(control<QLineEdit>(form, "VlozCas")->inputMask(), QStringLiteral("99:99;_"));
        auto *ok = control<QPushButton>(form, "Button1");
        QVERIFY(!ok->isDefault());
        // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter in
        // another field would then press OK. Both properties have to be off.
        QVERIFY(!ok->autoDefault());
    }

    void checkBoxEnablesLength()
    {
        TCasForm form;
        showActive(form);
        auto *box = control<QCheckBox>(form, "CheckBox");
        auto *length = control<SpinEdit>(form, "VlozDlzka");
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(box->isChecked());
        QVERIFY(length->isEnabled());
        // isBreak() follows the check box at once, without waiting for OK.
        QVERIFY(form.isBreak());
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(!box->isChecked());
        QVERIFY(!length->isEnabled());
    }

    void textsComeFromTheTable()
    {
        QTemporaryDir dir;
        const TextTable texts = loadTestTexts(dir.path());
        TCasForm form;
        form.applyTexts(texts);
        QCOMPARE(form.windowTitle(), QStringLiteral("Zadanie času"));
        QCOMPARE(control<QLabel>(form, "Label1")->text(), texts.entry(TimeLabel));
        QCOMPARE(control<QLabel>(form, "Label2")->text(), texts.entry(LengthLabel));
        QCOMPARE(control<QCheckBox>(form, "CheckBox")->text(), texts.entry(BreakCheckBox));
    }

    // The title goes through the same wrapper as every dialog's, so a title
    // bar shows "[*]" as written rather than as Qt's modified-document mark.
    void titleShowsAsWritten_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("slovak") << TextTable::builtIn().entry(TimeDialogTitle);
        QTest::newRow("modified mark") << QStringLiteral("Čas [*]");
        // Qt reads a doubled "[*]" as an escape for a single one. A title containing two must
        // therefore still show two.
        QTest::newRow("doubled mark") << QStringLiteral("[*][*]");
    }
    void titleShowsAsWritten()
    {
        QFETCH(QString, title);
        TCasForm form;
        form.setTitle(title);
        showActive(form);
        // The window handle holds the title after Qt has dealt with the marks, whereas
        // windowTitle() would return the text as it was set. The handle exists only once the form
        // has been shown.
        QCOMPARE(form.windowHandle()->title(), title);
    }

    // A title bar shows the title in a bold face beside the icon and the
    // close box: a title longer than the design width leaves widens the
    // dialog, and the controls stay where they are.
    void titleIsNotCut()
    {
        TCasForm form;
        form.setTitle(QStringLiteral("Čas"));
        // A short title leaves the dialog at its design size, which is the starting point for the
        // comparison below.
        QCOMPARE(form.size(), QSize(189, 111));
        const QRect ok = control<QPushButton>(form, "Button1")->geometry();
        const QString title = TextTable::builtIn().entry(TimeDialogTitle);
        form.setTitle(title);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The width is measured with the application font in bold, plus 3 * 16 = 48 pixels for
        // what stands beside the title. Height and OK button must not change, so the room is added
        // without laying out the controls again.
        QVERIFY2(form.width() >= QFontMetrics(bold).horizontalAdvance(title) + 3 * 16,
                 qPrintable(QString::number(form.width())));
        QCOMPARE(form.height(), 111);
        QCOMPARE(control<QPushButton>(form, "Button1")->geometry(), ok);
    }

    void okAcceptsAndCloseBoxCancels()
    {
        TCasForm form;
        // Without a valid time OK would be disabled and the click would do nothing.
        form.setTime(QTime(7, 45));
        showActive(form);
        auto *ok = control<QPushButton>(form, "Button1");
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // The same form is shown again after being accepted, so Rejected proves that closing sets
        // a new result and the earlier one does not linger.
        showActive(form);
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // No default or cancel button: Enter presses only a focused button, Esc nothing.
    void enterAndEsc_data()
    {
        EnterAndEsc::addRows({"VlozCas", "VlozDlzka", "CheckBox", "Button1"}, "Button1");
    }
    void enterAndEsc()
    {
        TCasForm form;
        // OK has to be enabled here, otherwise a key press on it could not show any effect.
        form.setTime(QTime(7, 45));
        showActive(form);
        control<QCheckBox>(form, "CheckBox")->setChecked(true); // so the length field takes the focus
        EnterAndEsc::press(form);
    }

    // A typed length beyond the limit is read as the limit, and the check box
    // and length stay as they were for the next row.
    void keepsBreakAndLengthBetweenUses()
    {
        TCasForm form;
        form.setTime(QTime(7, 45));
        showActive(form);
        auto *box = control<QCheckBox>(form, "CheckBox");
        auto *length = control<SpinEdit>(form, "VlozDlzka");
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        length->setFocus();
        // Selecting the text first makes "40" replace the 10 in the field instead of being
        // inserted beside it.
        length->selectAll();
        QTest::keyClicks(length, QStringLiteral("40"));
        QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // 40 is above the maximum and is read as 32. The field itself must show 32 on the next use
        // too, as checked below, so the value shown and the value returned do not drift apart.
        QCOMPARE(form.breakLength(), 32);

        showActive(form);
        QVERIFY(box->isChecked());
        QVERIFY(length->isEnabled());
        QCOMPARE(length->text(), QStringLiteral("32"));
        QCOMPARE(form.breakLength(), 32);
    }

    // A time typed after the dialog shows is the time given, whichever part
    // of the field the operator had clicked into the last time.
    void typedTimeIsTheTimeGiven_data()
    {
        QTest::addColumn<QTime>("firstTime");
        QTest::addColumn<double>("firstClickAt"); // where in the field, of its width; < 0: no click
        QTest::addColumn<QString>("firstTyped");
        QTest::addColumn<QTime>("secondTime");
        QTest::addColumn<QString>("secondTyped");
        QTest::addColumn<QTime>("expected");
        // A click at 0.7 of the width lands in the minutes. If the field kept that position for
        // the second use, "1200" would not begin at the hours and the result would not be 12:00.
        QTest::newRow("minutes clicked the first time")
            << QTime(7, 45) << 0.7 << "30" << QTime(8, 0) << "1200" << QTime(12, 0);
        QTest::newRow("hours clicked the first time")
            << QTime(7, 45) << 0.1 << "" << QTime(8, 0) << "1200" << QTime(12, 0);
        // The colon already stands in the field. Typing it as well must neither shift the digits
        // nor be refused.
        QTest::newRow("typed with the colon")
            << QTime(7, 45) << -1.0 << "" << QTime(8, 0) << "06:30" << QTime(6, 30);
        // An invalid QTime() stands for an empty slot. Typing has to begin at the hours there too,
        // even after the minutes were clicked in the use before.
        QTest::newRow("an empty slot") << QTime(7, 45) << 0.7 << "30" << QTime() << "2359" << QTime(23, 59);
    }
    void typedTimeIsTheTimeGiven()
    {
        QFETCH(QTime, firstTime);
        QFETCH(double, firstClickAt);
        QFETCH(QString, firstTyped);
        QFETCH(QTime, secondTime);
        QFETCH(QString, secondTyped);
        QFETCH(QTime, expected);
        TCasForm form;
        // Looked up as a plain QWidget, since the test needs nothing but its size and a place to
        // click.
        auto *field = form.findChild<QWidget *>(QStringLiteral("VlozCas"));
        QVERIFY(field);
        auto *ok = control<QPushButton>(form, "Button1");
        form.setTime(firstTime);
        showActive(form);
        if (firstClickAt >= 0) {
            QTest::mouseClick(field, Qt::LeftButton, {},
                              QPoint(int(field->width() * firstClickAt), field->height() / 2));
            QTest::keyClicks(QApplication::focusWidget(), firstTyped);
        }
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));

        form.setTime(secondTime);
        showActive(form);
        // Nothing is clicked in this second round. Showing the dialog must itself put the focus
        // into the time field with the position at its start, or the keys would go elsewhere.
        QTest::keyClicks(QApplication::focusWidget(), secondTyped);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.time(), expected);
    }

    // An empty slot shows no time, and OK waits for one to be typed.
    void emptySlotStartsEmpty()
    {
        TCasForm form;
        form.setTime(QTime());
        showActive(form);
        // An incomplete field gives an invalid time, not midnight, which would be a valid entry.
        QVERIFY(!form.time().isValid());
        auto *ok = control<QPushButton>(form, "Button1");
        QVERIFY(!ok->isEnabled());
        // The hours alone are not a time yet. OK stays disabled until the minutes are typed as
        // well, so the dialog cannot be accepted with half an entry.
        QTest::keyClicks(QApplication::focusWidget(), "07");
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(QApplication::focusWidget(), "15");
        QVERIFY(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.time(), QTime(7, 15));
    }
};

QTEST_MAIN(TestCasForm)
#include "TestCasForm.moc"
