/*
 * Drives the time entry dialog as an operator would, with real clicks and typed keys, and checks
 * what it shows and what it gives back. Tests build a form of their own, so no state passes
 * between them; where a form is shown twice, that is the point of the test. Controls are looked up
 * by object name, which ties the tests to the names the form gives its widgets. Tests that click,
 * type or read the native window first wait until the form is active.
 */
#include "profiles/ui/CasForm.h"
#include "profiles/ui/SpinEdit.h"
#include "texts/TextEntry.h"

#include "../support/EnterAndEsc.h"
#include "TestTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QWindow>

class TestCasForm : public QObject
{
    Q_OBJECT

private:
    // The search matches both object name and type, so a control that changed its class counts as
    // missing too. It ends the run through qFatal because QVERIFY returns without a value and
    // cannot stand in a function that returns a pointer.
    template<typename T> static T *control(const TCasForm &form, const char *name)
    {
        auto *widget = form.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("control %s missing", name);
        return widget;
    }

    static void showActive(TCasForm &form)
    {
        // Showing alone does not give the keyboard focus: key presses and focus changes count only
        // in the active window, and activation arrives later, through the event loop.
        form.show();
        form.activateWindow();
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
        QCOMPARE(control<QTimeEdit>(form, "VlozCas")->displayFormat(), QStringLiteral("HH:mm"));
        auto *ok = control<QPushButton>(form, "Button1");
        // A push button in a dialog is autoDefault unless told otherwise, and Enter in a field
        // would then press it. Both properties must be off for Enter to leave an unfocused button
        // alone.
        QVERIFY(!ok->isDefault());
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
        // The form is never shown here: the texts must be in place as soon as they are applied.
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
        // Qt reads "[*]" in a window title as a placeholder and a doubled "[*][*]" as one literal
        // mark. The next row therefore fails if the title is escaped only when it holds a single
        // mark.
        QTest::newRow("modified mark") << QStringLiteral("Čas [*]");
        QTest::newRow("doubled mark") << QStringLiteral("[*][*]");
    }
    void titleShowsAsWritten()
    {
        QFETCH(QString, title);
        TCasForm form;
        form.setTitle(title);
        showActive(form);
        // The native window exists only after the form was shown. Its title is the text after Qt
        // has treated the marks, while windowTitle() would return the property as it was set.
        QCOMPARE(form.windowHandle()->title(), title);
    }

    void okAcceptsAndCloseBoxCancels()
    {
        TCasForm form;
        showActive(form);
        auto *ok = control<QPushButton>(form, "Button1");
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // The same form again, still carrying Accepted from the first round, so closing must
        // replace the old result and not merely leave it.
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
        showActive(form);
        control<QCheckBox>(form, "CheckBox")->setChecked(true); // so the length field takes the focus
        EnterAndEsc::press(form);
    }

    // A typed length beyond the limit is read as the limit, and the check box
    // and length stay as they were for the next row.
    void keepsBreakAndLengthBetweenUses()
    {
        TCasForm form;
        showActive(form);
        auto *box = control<QCheckBox>(form, "CheckBox");
        auto *length = control<SpinEdit>(form, "VlozDlzka");
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        length->setFocus();
        // With the old value selected, the typed digits replace it; otherwise they would join the
        // 10 already there.
        length->selectAll();
        QTest::keyClicks(length, QStringLiteral("40"));
        QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.breakLength(), 32);

        showActive(form);
        QVERIFY(box->isChecked());
        QVERIFY(length->isEnabled());
        QCOMPARE(length->text(), QStringLiteral("32"));
        QCOMPARE(form.breakLength(), 32);
    }

    void clockSeamPresetsTheCurrentTime()
    {
        TCasForm form;
        QVERIFY(form.currentTime().isValid());
        // A fixed clock makes the result exact. The seconds must come through as well, although
        // the field shows only hours and minutes.
        form.setClock([] { return QTime(6, 5, 4); });
        QCOMPARE(form.currentTime(), QTime(6, 5, 4));
    }
};

QTEST_MAIN(TestCasForm)
#include "TestCasForm.moc"
