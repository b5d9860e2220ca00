/*
 * Drives the profile editor window with mouse and key events, as an operator would, and compares
 * what its controls, its prompts and the files Profile1.txt to Profile10.txt then hold. Line
 * builders make profiles in the fixed layout of 121 lines; a test alters single lines, writes the
 * files to a temporary folder and shows the form, which reads the current tab's file. Each test
 * has its own windows and folder. What the tests share are the records of error and question
 * prompts, and these are reset before each run.
 */
#include "platform/TextCodec.h"
#include "profiles/ui/CasForm.h"
#include "profiles/ui/ProfilForm.h"
#include "profiles/ui/SpinEdit.h"
#include "texts/TextEntry.h"
#include "widgets/DayTimeline.h"
#include "widgets/Prompts.h"
#include "widgets/SirenStrip.h"

#include "TestTexts.h"
#include "support/EnterAndEsc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "support/TestFiles.h"
#include <functional>
#include <memory>

using TestFiles::readBytes;
using TestFiles::writeBytes;

Q_DECLARE_METATYPE(QList<DayTimeline::Entry>)

namespace {

// Line n of a profile file sits at index n - 1.
constexpr int line(int number)
{
    return number - 1;
}

// A profile file exactly as the program writes the default profile.
QStringList defaultLines()
{
    QStringList lines;
    for (int row = 1; row <= 20; ++row)
        lines << QStringLiteral("%1.").arg(row) << QStringLiteral("__:__") << QStringLiteral("0")
              << QStringLiteral("-") << QString();
    lines << QStringLiteral("50");
    for (int i = 0; i < 15; ++i)
        lines << QStringLiteral("5");
    lines << QStringLiteral("5") << QStringLiteral("0.0.0.0") << QStringLiteral("1")
          << QStringLiteral("(GMT0:00) GMT") << QStringLiteral("301");
    return lines;
}

// Profile-file lines with distinct values, so that every field can be traced.
QStringList sampleLines(int seed)
{
    QStringList lines = defaultLines();
    lines[line(2)] = QStringLiteral("07:45");
    lines[line(3)] = QStringLiteral("15");
    lines[line(4)] = QStringLiteral("Prestávka");
    lines[line(7)] = QStringLiteral("14:00");
    lines[line(9)] = QStringLiteral("Zmena");
    // With seed 3 the brightness is 13, the durations run from 3 to 17 and the server is 10.0.0.3.
    // Seeds must stay small: a duration above 99 would be limited on loading, and the file would
    // not come back as it was written.
    lines[line(101)] = QString::number(10 + seed);
    for (int i = 0; i < 15; ++i)
        lines[line(102 + i)] = QString::number(seed + i);
    // The remainder keeps the volume within its limit of 9 when the seed is 10 or more.
    lines[line(117)] = QString::number(seed % 10);
    lines[line(118)] = QStringLiteral("10.0.0.%1").arg(seed);
    lines[line(119)] = QStringLiteral("0");
    // This is the label that the zone list has at index 335, so a save writes both lines back
    // unchanged.
    lines[line(120)] = QStringLiteral("(GMT+1:00) Europe/Bratislava");
    lines[line(121)] = QStringLiteral("335");
    return lines;
}

// Ends each line with eol, the last one included, and encodes the whole text at once. The
// encoder's result is used without a check, so the lines must hold text that it can encode.
// Another eol builds a file in a form that the program does not write itself.
QByteArray fileBytes(const QStringList &lines, const QString &eol = QStringLiteral("\r\n"))
{
    QString text;
    for (const QString &each : lines)
        text += each + eol;
    return *TextCodec::toAnsi(text);
}

// Splits at CRLF alone, so a file with other line ends comes back as one long entry and fails a
// comparison by lines.
QStringList readLines(const QString &path)
{
    QStringList lines = TextCodec::decode(readBytes(path))->text.split(QStringLiteral("\r\n"));
    // The CRLF after the last line leaves an empty string at the end of the split. Just that one
    // is removed, so a file of 121 lines gives 121 entries and an empty line inside the profile
    // survives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs `step` inside a dialog's modal loop once the dialog has been shown;
// the hook dies with the scope, so a dialog that never opened leaves nothing behind.
class WhenShown : public QObject
{
public:
    // The steps capture local variables by reference. Create this object after those variables and
    // before the call that opens the dialog, as that call may not return until the dialog has
    // closed.
    WhenShown(QWidget *dialog, std::function<void()> step) : m_step(std::move(step))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog may be shown again within the same scope; the flag lets the first showing alone
        // run the step.
        if (event->type() == QEvent::Show && !m_posted) {
            m_posted = true;
            // Queued, so the step runs from the event loop and not inside the Show event, while
            // the dialog is still opening. With this object as the context, Qt drops the call if
            // the object is destroyed first.
            QMetaObject::invokeMethod(this, m_step, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_step;
    bool m_posted = false;
};

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills the table whose rows its partner
// reads with QFETCH, and init() and cleanup() run around each row. QFETCH finds a column by name
// at run time, so names and types must agree in both slots.
class TestProfilForm : public QObject
{
    Q_OBJECT

private:
    // A program folder, the texts and the two windows as start-up makes them.
    struct Editor
    {
        // The order of these members matters. The texts are loaded with the folder's path, so the
        // folder comes first. The form is given pointers to the texts and to the schedule dialog,
        // so it comes last and is destroyed before them.
        QTemporaryDir dir;
        TextTable texts;
        TCasForm cas;
        TProfilForm form;

        // The form gets its text table, folder and schedule dialog before applyTexts() is called
        // on it. Profile files are left to the test, which writes them after construction and then
        // calls show().
        Editor() : texts(loadTestTexts(dir.path()))
        {
            cas.applyTexts(texts);
            form.setTextTable(&texts);
            form.setProgramFolder(dir.path());
            form.setCasForm(&cas);
            form.applyTexts();
        }
        QString path(int number) const { return dir.filePath(QStringLiteral("Profile%1.txt").arg(number)); }
        void writeProfile(int number, const QStringList &lines) const
        {
            // On failure QVERIFY returns from this helper and not from the calling test; the
            // failure is still recorded against that test.
            QVERIFY(writeBytes(path(number), fileBytes(lines)));
        }
        void writeDefaults() const
        {
            // Writes all ten files, so a test that needs a special profile has to write it after
            // this call, or the defaults would replace it.
            for (int number = 1; number <= 10; ++number)
                writeProfile(number, defaultLines());
        }
        // Looks for the object name and the type together and ends the program when nothing
        // matches, so callers use the result without a null check.
        template<typename T> T *control(const char *name) const
        {
            auto *widget = form.findChild<T *>(QString::fromLatin1(name));
            if (!widget)
                qFatal("control %s missing", name);
            return widget;
        }
        QTableWidget *grid() const { return control<QTableWidget>("StringGrid1"); }
        DayTimeline *timeline() const { return control<DayTimeline>("Timeline"); }
        // The entries of the findings shown under the timeline.
        QList<int> warningEntries() const
        {
            QList<int> entries;
            for (const Finding &finding : form.warnings())
                entries << finding.entry;
            return entries;
        }
        // Sets the selected row through the schedule dialog, as the operator does.
        bool enterRow(int row, const QTime &time, int breakLength)
        {
            bool opened = false;
            // The answer types the time as four digits over the selected old text, 12:30 as 1230,
            // sets the break box and presses Button1. A breakLength of 0 clears the box and leaves
            // the length field alone, which makes the row a shift change.
            WhenShown answer(&cas, [&] {
                opened = true;
                auto *field = cas.findChild<QLineEdit *>(QStringLiteral("VlozCas"));
                field->selectAll();
                QTest::keyClicks(field, time.toString(QStringLiteral("HHmm")));
                cas.findChild<QCheckBox *>(QStringLiteral("CheckBox"))->setChecked(breakLength > 0);
                if (breakLength > 0) {
                    auto *length = cas.findChild<SpinEdit *>(QStringLiteral("VlozDlzka"));
                    length->setFocus();
                    length->selectAll();
                    QTest::keyClicks(length, QString::number(breakLength));
                }
                QTest::mouseClick(cas.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
            });
            // The answer runs while this call is still in the dialog's loop, so the row is already
            // updated when the call returns. A result of false means that the answer did not run.
            doubleClickCell(1, row);
            return opened;
        }
        QTabBar *tabs() const { return control<QTabBar>("TabControl"); }
        SpinEdit *spin(int number) const
        {
            return control<SpinEdit>(qPrintable(QStringLiteral("CSpinEdit%1").arg(number)));
        }
        // Typing and focus need an active window, so a test must check the result before it sends
        // events. Showing the form is also what loads the profile of the current tab.
        bool show()
        {
            form.show();
            form.activateWindow();
            return QTest::qWaitForWindowActive(&form);
        }
        void clickTab(int index) const
        {
            // A real click, unlike setCurrentTab(), takes the operator's way through the form: the
            // old tab is saved and the new one is loaded.
            QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(index).center());
        }
        void clickButton(const char *name) const
        {
            QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
        }
        // Grid cell in the editor's numbering: row 0 is the header row.
        QPoint cellCentre(int column, int row) const
        {
            // The model does not count the header, so row 3 here is row 2 in the model.
            // visualRect() answers in viewport coordinates, which is why the clicks go to the
            // viewport and not to the table itself.
            return grid()->visualRect(grid()->model()->index(row - 1, column)).center();
        }
        void clickCell(int column, int row) const
        {
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(column, row));
        }
        void doubleClickCell(int column, int row) const
        {
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(column, row));
        }
        QStringList row(int row) const
        {
            return {form.cell(0, row), form.cell(1, row), form.cell(2, row), form.cell(3, row)};
        }
        // Everything the controls hold, in profile-file order.
        QStringList snapshot() const
        {
            // Gives 100 values: four cells for each of the 20 rows, the brightness at index 80,
            // the sixteen number fields, the server, the check box and the zone index. Row r
            // starts at index (r - 1) * 4. The empty lines and the zone label are left out, so
            // these indices are not line numbers of the file.
            QStringList values;
            for (int r = 1; r <= 20; ++r)
                values << this->row(r);
            values << QString::number(control<QSlider>("TrackBar")->value());
            for (int number = 1; number <= 16; ++number)
                values << QString::number(spin(number)->value());
            values << control<QLineEdit>("CasServer")->text()
                   << QString::number(control<QCheckBox>("CheckBox")->isChecked())
                   << QString::number(control<QComboBox>("ComboBox")->currentIndex());
            return values;
        }
    };

    // The prompt handlers fill both lists. An error adds one string, a question adds two: its
    // title and its text.
    QStringList m_errors;
    QStringList m_questions;
    // The reply to a question prompt. A test that wants Yes sets it before the click that asks,
    // because the question is answered while that click is being handled.
    bool m_answer = false;

private slots:
    void init()
    {
        // Runs before each data row as well, so the counts and lists that the tests compare start
        // from nothing. The handlers answer at once, and no test has to wait for somebody to press
        // a button.
        m_errors.clear();
        m_questions.clear();
        m_answer = false;
        Prompts::setErrorHandler([this](QWidget *, const QString &message) { m_errors << message; });
        Prompts::setQuestionHandler([this](QWidget *, const QString &title, const QString &question) {
            m_questions << title << question;
            return m_answer;
        });
    }
    void cleanup()
    {
        // The handlers hold a pointer to this object, so they are taken out before it can be
        // destroyed.
        Prompts::setErrorHandler({});
        Prompts::setQuestionHandler({});
    }

    void layoutAndFixedTexts()
    {
        Editor editor;
        TProfilForm &form = editor.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Profile"));
        // The controls' window, grown by the timeline and the warnings line below them.
        QCOMPARE(form.size(), QSize(564, 573 + TProfilForm::kOverviewHeight));

        QCOMPARE(editor.tabs()->count(), 10);
        for (int tab = 0; tab < 10; ++tab)
            QCOMPARE(editor.tabs()->tabText(tab), QStringLiteral("Zmena %1").arg(tab + 1));
        QCOMPARE(form.currentProfileName(), QStringLiteral("Zmena 1"));

        QTableWidget *grid = editor.grid();
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->rowCount(), 20); // below the header row
        const QList<int> widths {25, 62, 50, 62};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(grid->columnWidth(column), widths[column]);
            QCOMPARE(grid->horizontalHeader()->sectionResizeMode(column), QHeaderView::Interactive);
        }
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->rowHeight(0), 20);

        auto *zones = editor.control<QComboBox>("ComboBox");
        // With 620 zones the valid indices are 0 to 619, and the default profile's zone stands at
        // 301. Tests that use 301, 335 or 700 depend on this.
        QCOMPARE(zones->count(), 620);
        QVERIFY(!zones->isEditable());
        QCOMPARE(zones->currentIndex(), 301);
        QCOMPARE(zones->currentText(), QStringLiteral("(GMT0:00) GMT"));

        // Fields 1 to 15 are the durations and field 16 is the volume. Values read from a file are
        // brought within these same limits.
        for (int number = 1; number <= 16; ++number) {
            QCOMPARE(editor.spin(number)->minimum(), 0);
            QCOMPARE(editor.spin(number)->maximum(), number == 16 ? 9 : 99);
        }
        QCOMPARE(editor.control<QSlider>("TrackBar")->maximum(), 100);
        // A QPushButton in a dialog is auto-default unless told otherwise, and Enter would then
        // press it from another field. Both flags therefore have to be off.
        for (const char *name : {"Button1", "Button5", "Button6"}) {
            QVERIFY(!editor.control<QPushButton>(name)->isDefault());
            QVERIFY(!editor.control<QPushButton>(name)->autoDefault());
        }
        QCOMPARE(editor.control<QPushButton>("Button5")->text(), QStringLiteral("OK"));
        QCOMPARE(editor.control<QLabel>("Label5")->text(), QStringLiteral("Time Zones:"));
    }

    // The controls of the fixed layout stay where they are; the timeline and
    // the warnings line lie below them, the siren pictures beside the fields.
    void controlsKeepTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        // geometry() is measured from the corner of the parent widget, so moving a control to
        // another parent changes the numbers expected here even if it looks the same on screen.
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(16, 32, 209, 528);
        QTest::newRow("GroupBox2") << "GroupBox2" << QRect(242, 32, 305, 273);
        QTest::newRow("GroupBox3") << "GroupBox3" << QRect(242, 311, 305, 73);
        QTest::newRow("GroupBox4") << "GroupBox4" << QRect(242, 390, 305, 128);
        QTest::newRow("Button1") << "Button1" << QRect(258, 535, 55, 25);
        QTest::newRow("Button6") << "Button6" << QRect(375, 535, 55, 25);
        QTest::newRow("Button5") << "Button5" << QRect(457, 535, 55, 25);
        QTest::newRow("CSpinEdit1") << "CSpinEdit1" << QRect(63, 65, 39, 22);
        QTest::newRow("CSpinEdit8") << "CSpinEdit8" << QRect(133, 135, 39, 22);
        QTest::newRow("CSpinEdit15") << "CSpinEdit15" << QRect(203, 205, 39, 22);
        QTest::newRow("CSpinEdit16") << "CSpinEdit16" << QRect(133, 244, 39, 22);
    }
    void controlsKeepTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Editor editor;
        QCOMPARE(editor.control<QWidget>(qPrintable(name))->geometry(), geometry);

        // QRect::bottom() is the last pixel row inside the rectangle: 535 + 25 - 1 = 559. A widget
        // below the buttons has to start at 560 or lower.
        const int controlsBottom = QRect(258, 535, 55, 25).bottom();
        for (const char *below : {"Timeline", "WarningIcon", "WarningLine", "WarningListButton"}) {
            const QRect rect = editor.control<QWidget>(below)->geometry();
            QVERIFY2(rect.top() > controlsBottom, below);
            QVERIFY2(editor.form.rect().contains(rect), below);
        }
        // Each picture and total inside the siren group, clear of its other children.
        auto *siren = editor.control<QGroupBox>("GroupBox2");
        for (int pattern = 1; pattern <= 3; ++pattern) {
            for (const QString &added : {QStringLiteral("SirenStrip%1"), QStringLiteral("SirenTotal%1")}) {
                auto *piece = editor.control<QWidget>(qPrintable(added.arg(pattern)));
                QCOMPARE(piece->parentWidget(), siren);
                QVERIFY(siren->rect().contains(piece->geometry()));
                // Direct children alone share the group's coordinates. The inner parts of a number
                // field are placed relative to that field, so comparing them here would be
                // meaningless.
                for (auto *other : siren->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    // The piece is among the children too, and it would overlap itself.
                    if (other != piece)
                        QVERIFY2(!other->geometry().intersects(piece->geometry()),
                                 qPrintable(piece->objectName() + " on " + other->objectName()));
                }
            }
        }
    }

    // The timeline follows every change of the schedule at once: an entry
    // made in the schedule dialog, Delete, a tab change and a new profile.
    void timelineFollowsTheSchedule()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList second = defaultLines();
        second[line(2)] = QStringLiteral("06:00"); // row 1, a shift change
        editor.writeProfile(2, second);
        QVERIFY(editor.show());
        // All twenty rows hold __:__, and an empty slot makes no entry.
        QCOMPARE(editor.timeline()->entries(), QList<DayTimeline::Entry> {});

        QVERIFY(editor.enterRow(3, QTime(12, 30), 30));
        QCOMPARE(editor.row(3), (QStringList {"3.", "12:30", "30", editor.texts.entry(BreakKind)}));
        // The values are the row, the start in minutes after midnight, the length in minutes and
        // whether a warning marks the entry. Here 12:30 is minute 750.
        QCOMPARE(editor.timeline()->entries(), (QList<DayTimeline::Entry> {{3, 12 * 60 + 30, 30, false}}));
        QVERIFY(editor.warningEntries().isEmpty());
        QVERIFY(editor.control<QLabel>("WarningIcon")->isHidden());

        // A shift change inside the break: both rows are marked and the line says why.
        editor.clickCell(1, 5);
        QVERIFY(editor.enterRow(5, QTime(12, 45), 0));
        // The break lasts from minute 750 to 780, and the shift change at 765 falls inside it.
        // Both entries are marked, although the pair makes a single finding.
        QCOMPARE(editor.timeline()->entries(),
                 (QList<DayTimeline::Entry> {{3, 12 * 60 + 30, 30, true}, {5, 12 * 60 + 45, 0, true}}));
        QCOMPARE(editor.warningEntries(), QList<int> {BreakRunsIntoNext});
        QVERIFY(!editor.control<QLabel>("WarningIcon")->isHidden());
        QCOMPARE(editor.control<QLabel>("WarningLine")->toolTip(), QStringLiteral("T102 text"));

        // Delete empties row 5: the mark goes with it.
        editor.clickCell(1, 5);
        QTest::keyClick(editor.grid(), Qt::Key_Delete);
        QCOMPARE(editor.timeline()->entries(), (QList<DayTimeline::Entry> {{3, 12 * 60 + 30, 30, false}}));
        QVERIFY(editor.control<QLabel>("WarningLine")->toolTip().isEmpty());

        // Leaving tab 0 writes profile 1, so the entry made in the dialog is read back from the
        // file when tab 0 is clicked again.
        editor.clickTab(1);
        QCOMPARE(editor.timeline()->entries(), (QList<DayTimeline::Entry> {{1, 6 * 60, 0, false}}));
        editor.clickTab(0);
        QCOMPARE(editor.timeline()->entries(), (QList<DayTimeline::Entry> {{3, 12 * 60 + 30, 30, false}}));

        m_answer = true;
        editor.clickButton("Button1");
        QCOMPARE(editor.timeline()->entries(), QList<DayTimeline::Entry> {});
    }

    // The row number shows for the entry under the mouse.
    void timelineShowsTheRowUnderTheMouse()
    {
        Editor editor;
        QStringList lines = defaultLines();
        lines[line(12)] = QStringLiteral("09:00"); // row 3, a break of 15
        lines[line(13)] = QStringLiteral("15");
        lines[line(37)] = QStringLiteral("14:00"); // row 8, a shift change
        editor.writeDefaults();
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        DayTimeline *timeline = editor.timeline();
        // Schedule rows count from 1, so 0 stands for no entry under the mouse.
        QCOMPARE(timeline->hoveredRow(), 0);
        for (const DayTimeline::Entry &entry : timeline->entries()) {
            // The rectangle comes from the widget itself, so the test does not depend on how
            // minutes are scaled to pixels.
            QTest::mouseMove(timeline, timeline->entryRect(entry).center());
            QCOMPARE(timeline->hoveredRow(), entry.row);
        }
        // A point near the left corner is clear of the entries at 09:00 and 14:00, so the number
        // must go back to 0.
        QTest::mouseMove(timeline, QPoint(2, 2));
        QCOMPARE(timeline->hoveredRow(), 0);
    }

    // A hand-edited file: the editor shows the limits, the clock would get
    // the file's own text. The warning stays until the profile is saved.
    void fileWarningsUntilTheProfileIsSaved()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        lines[line(101)] = QStringLiteral("150");
        lines[line(117)] = QStringLiteral(" 3");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        // The arguments are the line number, the value shown and the text in the file. The 150 is
        // shown as the limit 100. The 3 with a space before it is shown as 3: the number is the
        // same but the text is not, so it is reported too.
        const QList<Finding> expected {{ShownDifferently, {"101", "100", "150"}, {}, 101, BrightnessField},
                                       {ShownDifferently, {"117", "3", " 3"}, {}, 117, VolumeField}};
        QCOMPARE(editor.form.warnings(), expected);
        QCOMPARE(editor.control<QLabel>("WarningLine")->toolTip(),
                 QStringLiteral("T300 text: T106 text\nT302 text: T106 text"));

        // Leaving the tab saves the values shown, 100 and 3. On the way back the file agrees with
        // the controls and nothing is left to report.
        editor.clickTab(1);
        editor.clickTab(0);
        QCOMPARE(editor.form.warnings(), QList<Finding> {});
    }

    // Each duration drawn beside its own field, all fifteen to one scale,
    // with each pattern's total under it in the text table's format (the
    // Slovak decimal comma), as the fields change. The bars used to run
    // down the strip one after the other, away from their fields.
    void sirenPicturesFollowTheFields()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        auto *strip = editor.control<SirenStrip>("SirenStrip2");
        QCOMPARE(strip->durations(), (QList<int> {5, 5, 5, 5, 5}));
        // The format takes whole seconds and tenths, and the fields count tenths. Five durations
        // of 5 make 25, hence the arguments 2 and 5.
        const QString seconds = editor.texts.entry(SecondsFormat);
        QCOMPARE(editor.control<QLabel>("SirenTotal2")->text(), seconds.arg(2).arg(5));

        SpinEdit *field = editor.spin(7); // break end, OFF 1
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("40"));
        // The field still has the focus at this point: the picture and the total must follow the
        // typing and not wait until the field is left.
        QCOMPARE(strip->durations(), (QList<int> {5, 40, 5, 5, 5}));
        // Pattern 2 now has 5 + 40 + 5 + 5 + 5 = 60 tenths, so the arguments are 6 and 0. Pattern
        // 1 has fields of its own and keeps 2 and 5.
        QCOMPARE(editor.control<QLabel>("SirenTotal2")->text(), seconds.arg(6).arg(0));
        QCOMPARE(editor.control<QLabel>("SirenTotal1")->text(), seconds.arg(2).arg(5));
        // The longest duration fills its field's height; every bar is drawn to that scale.
        for (const char *name : {"SirenStrip1", "SirenStrip2", "SirenStrip3"})
            QCOMPARE(editor.control<SirenStrip>(name)->scale(), 40);
        for (int pattern = 1; pattern <= 3; ++pattern) {
            auto *each = editor.control<SirenStrip>(qPrintable(QStringLiteral("SirenStrip%1").arg(pattern)));
            const QList<QRect> segments = each->segmentRects();
            QCOMPARE(segments.size(), 5);
            for (int d = 0; d < 5; ++d) {
                // Each pattern has five fields in a row: pattern 2 with d = 1 gives field (2 - 1)
                // * 5 + 1 + 1 = 7.
                const QRect fieldRect = editor.spin((pattern - 1) * 5 + d + 1)->geometry();
                // segmentRects() is relative to the strip. Adding the strip's position moves the
                // bar into the coordinates in which the field's geometry is compared.
                const QRect bar = segments.at(d).translated(each->pos());
                QVERIFY2(bar.top() >= fieldRect.top() && bar.bottom() <= fieldRect.bottom(),
                         qPrintable(QStringLiteral("pattern %1, duration %2").arg(pattern).arg(d + 1)));
                // These are whole numbers, so the order counts: a field 22 pixels high with
                // duration 5 gets 22 * 5 / 40 = 2 pixels, while 5 / 40 worked out first would be
                // 0. The duration of 40 gets the full 22.
                QCOMPARE(bar.height(), fieldRect.height() * each->durations().at(d) / 40);
            }
        }
        QCOMPARE(strip->segmentRects().at(1).height(), editor.spin(7)->height());
    }

    // The count of warnings and a button that lists them all: the line
    // used to show two and a half warnings and then "...".
    void warningsCountedAndListed()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        lines[line(2)] = QStringLiteral("14:00"); // row 1
        lines[line(7)] = QStringLiteral("06:00"); // row 2: out of order
        lines[line(12)] = QStringLiteral("06:00"); // row 3: the same time as row 2
        lines[line(17)] = QStringLiteral("7:45"); // row 4: a time the clock cannot read
        lines[line(101)] = QStringLiteral("150");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        const QList<Finding> found = editor.form.warnings();
        // The five lines changed above make four findings: row 2 earlier than row 1, row 3 equal
        // to row 2, the time in row 4, and the brightness of 150.
        QCOMPARE(found.size(), 4);
        QStringList texts;
        for (const Finding &finding : found)
            texts << finding.text(editor.texts);

        auto *count = editor.control<QLabel>("WarningLine");
        // Just the beginning is compared, since more text may follow the count in the same label.
        QVERIFY2(count->text().startsWith(editor.texts.entry(WarningCount).arg(4)),
                 qPrintable(count->text()));
        auto *button = editor.control<QPushButton>("WarningListButton");
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), editor.texts.entry(WarningListCaption));
        QTest::mouseClick(button, Qt::LeftButton);
        // The click returns while the list is open, so the list can be looked up here and stays
        // open while the grid is edited further down.
        auto *list = editor.form.findChild<QDialog *>(QStringLiteral("WarningList"));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->windowTitle(), editor.texts.entry(WarningListTitle));
        auto *view = list->findChild<QListWidget *>(QStringLiteral("WarningListView"));
        QStringList listed;
        for (int i = 0; i < view->count(); ++i)
            listed << view->item(i)->text();
        // The order counts as well as the wording: the list shows the findings as warnings()
        // returns them.
        QCOMPARE(listed, texts);

        // The list follows an edit; Delete on row 4's time drops its warning.
        editor.clickCell(1, 4);
        QTest::keyClick(editor.grid(), Qt::Key_Delete);
        // The view fetched before the edit is read again, so the list has to be refilled in place
        // and not built anew. The findings of rows 2 and 3 and the brightness remain.
        QCOMPARE(view->count(), 3);
        // The dialog is still read after reject(), so closing has to hide it and must not destroy
        // it within the call.
        list->reject();
        QVERIFY(!list->isVisible());
    }

    // The legend, a break past midnight on both ends of the day, and a time
    // the clock cannot read drawn where the editor reads it, marked as such.
    void timelineLegendMidnightAndUnreadableTimes()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        lines[line(2)] = QStringLiteral("23:50"); // row 1, a break of 30: until 00:20
        lines[line(3)] = QStringLiteral("30");
        lines[line(7)] = QStringLiteral("7:45"); // row 2
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        DayTimeline *timeline = editor.timeline();
        QCOMPARE(timeline->legend(),
                 (QStringList {editor.texts.entry(BreakKind), editor.texts.entry(BreakEndLabel),
                               editor.texts.entry(ShiftChangeKind), editor.texts.entry(LegendUnreadableTime),
                               editor.texts.entry(LegendWarning)}));
        const QList<DayTimeline::Entry> entries = timeline->entries();
        // The break starts at minute 1430 and ends at 1460, which is 20 minutes past the 1440 of a
        // day, so it is drawn in two pieces. The fifth value marks a time that the clock cannot
        // read; 7:45 is still placed at minute 465.
        QCOMPARE(entries,
                 (QList<DayTimeline::Entry> {{1, 23 * 60 + 50, 30, true}, {2, 7 * 60 + 45, 0, true, true}}));
        const QList<QRect> rects = timeline->entryRects(entries.first());
        QCOMPARE(rects.size(), 2);
        // A 48th of the width is half an hour. The first piece must end within that distance of
        // the right edge, and the second must begin within it of the left edge.
        QVERIFY(rects.at(0).right() >= timeline->width() - timeline->width() / 48); // until 24:00
        QVERIFY(rects.at(1).left() < timeline->width() / 48); // from 00:00
        // The piece after midnight covers 20 minutes and the one before it 10, so it may be about
        // twice as wide. The 2 leaves room for rounding to whole pixels.
        QVERIFY(rects.at(1).width() > 0 && rects.at(1).width() < rects.at(0).width() * 2 + 2);
        // The row number shows over either end.
        QTest::mouseMove(timeline, rects.at(1).center());
        QCOMPARE(timeline->hoveredRow(), 1);
        QTest::mouseMove(timeline, timeline->entryRect(entries.at(1)).center());
        QCOMPARE(timeline->hoveredRow(), 2);
    }

    // The legend's squares for a break and for its end must not look alike:
    // most of their pixels differ.
    void legendTellsABreakFromItsEnd()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        DayTimeline *timeline = editor.timeline();
        const QImage picture = timeline->grab().toImage();
        // legendSwatch() answers in logical units, while the grabbed picture has device pixels. At
        // a ratio of 2 a square of 10 by 10 covers 20 by 20 in the picture, and without the factor
        // the copy would take the wrong area.
        const qreal ratio = picture.devicePixelRatio();
        const auto square = [&](int item) {
            const QRect logical = timeline->legendSwatch(item);
            return picture.copy(QRect(logical.topLeft() * ratio, logical.size() * ratio));
        };
        const QImage breakSquare = square(DayTimeline::LegendBreak);
        const QImage endSquare = square(DayTimeline::LegendBreakEnd);
        QCOMPARE(breakSquare.size(), endSquare.size());
        // Two null pictures would also have equal sizes, so the comparison above is not enough on
        // its own.
        QVERIFY(!breakSquare.isNull());
        int differing = 0;
        for (int y = 0; y < breakSquare.height(); ++y) {
            for (int x = 0; x < breakSquare.width(); ++x)
                differing += breakSquare.pixel(x, y) != endSquare.pixel(x, y) ? 1 : 0;
        }
        const int pixels = breakSquare.width() * breakSquare.height();
        // More than half must differ: of 100 pixels 51 are enough and 50 are not. Doubling the
        // count avoids the rounding of a division.
        QVERIFY2(differing * 2 > pixels, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(pixels)));
    }

    void textsFromTheTable_data()
    {
        QTest::addColumn<QString>("name");
        // The entry is the number of the test text that the widget must show. The widget is looked
        // up by the name column; the row's tag just labels the output, which is why it can differ,
        // as it does for CasServerLabel.
        QTest::addColumn<int>("entry");
        QTest::newRow("GroupBox1") << "GroupBox1" << 65;
        QTest::newRow("GroupBox2") << "GroupBox2" << 66;
        QTest::newRow("Label6") << "Label6" << 67;
        QTest::newRow("Label7") << "Label7" << 68;
        QTest::newRow("Label8") << "Label8" << 69;
        QTest::newRow("Label10") << "Label10" << 70;
        QTest::newRow("CasServer label") << "CasServerLabel" << 71;
        QTest::newRow("CheckBox") << "CheckBox" << 72;
        QTest::newRow("Button1") << "Button1" << 73;
        QTest::newRow("Button6") << "Button6" << 42;
        QTest::newRow("GroupBox3") << "GroupBox3" << 81;
        QTest::newRow("GroupBox4") << "GroupBox4" << 82;
    }
    void textsFromTheTable()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        Editor editor;
        QWidget *widget = editor.form.findChild<QWidget *>(name);
        QVERIFY(widget);
        QString shown;
        // QWidget has no common way to read a caption, so the type decides between title() and
        // text(). Check boxes and push buttons are both covered by QAbstractButton. Another type
        // would leave the string empty.
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown = group->title();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        QCOMPARE(shown, testTextEntries().value(entry));
    }

    // Started as a new user would: every caption of the editor and of the
    // schedule dialog has its text from a delivered text file.
    void deliveredTextsFillEveryCaption_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Slovak") << "TikvoraText.ini";
        QTest::newRow("English") << "TikvoraText.en.ini";
    }
    void deliveredTextsFillEveryCaption()
    {
        QFETCH(QString, fileName);
        // PORTABLE_DIR has to be a macro that holds a string literal, because it is joined with
        // the slash at compile time.
        const QString path = QStringLiteral(PORTABLE_DIR "/") + fileName;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // The windows are built by hand, as Editor loads the test texts and a delivered file is
        // needed here. The table is declared before the form, which is given a pointer to it, and
        // so outlives the form.
        const TextTable texts = TextTable::load(path);
        QTemporaryDir dir;
        TCasForm cas;
        cas.applyTexts(texts);
        TProfilForm form;
        form.setTextTable(&texts);
        form.setProgramFolder(dir.path());
        form.setCasForm(&cas);
        form.applyTexts();
        // The folder starts without profiles, so they are created before the form is shown and
        // reads the first one.
        QVERIFY(form.createProfiles().ok());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto *tabs = form.findChild<QTabBar *>(QStringLiteral("TabControl"));
        for (int tab = 0; tab < tabs->count(); ++tab)
            QVERIFY2(!tabs->tabText(tab).isEmpty(), qPrintable(QString::number(tab)));
        // The heading of column 0 is empty on purpose, as the row labels need none, so the check
        // starts at column 1.
        for (int column = 1; column <= 3; ++column)
            QVERIFY(!form.cell(column, 0).isEmpty());
        for (auto *group : form.findChildren<QGroupBox *>())
            QVERIFY2(!group->title().isEmpty(), qPrintable(group->objectName()));
        // The warnings line and its icon are no captions: empty while there is nothing to warn about.
        for (auto *label : form.findChildren<QLabel *>() + cas.findChildren<QLabel *>()) {
            if (label->objectName().startsWith(QLatin1String("Warning")))
                continue;
            QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
        }
        for (auto *button : form.findChildren<QPushButton *>() + cas.findChildren<QPushButton *>())
            QVERIFY2(!button->text().isEmpty(), qPrintable(button->objectName()));
        for (auto *box : form.findChildren<QCheckBox *>() + cas.findChildren<QCheckBox *>())
            QVERIFY2(!box->text().isEmpty(), qPrintable(box->objectName()));
        const QString label9 = form.findChild<QLabel *>(QStringLiteral("Label9"))->text();
        // The expected ending is five characters long itself, so a longer text proves that a word
        // stands before the number. 50 is the brightness of a newly created profile.
        QVERIFY2(label9.endsWith(QStringLiteral(" 50 %")) && label9.size() > 5, qPrintable(label9));
        // These entries are checked in the table itself and not through a control.
        for (int k : {34, 38, 62, 63})
            QVERIFY2(!texts.entry(k).isEmpty(), qPrintable(QString::number(k)));
    }

    // FormShow: headers, the current tab's file and the brightness caption.
    void showReadsTheCurrentTab()
    {
        Editor editor;
        editor.writeDefaults();
        editor.writeProfile(3, sampleLines(3));
        // Tabs count from 0 and files from 1, so tab 2 shows Profile3.txt.
        editor.form.setCurrentTab(2);
        QCOMPARE(editor.form.cell(1, 0), QString()); // headers wait for the first show
        QVERIFY(editor.show());
        QCOMPARE(editor.form.cell(0, 0), QString());
        QCOMPARE(editor.form.cell(1, 0), editor.texts.entry(ScheduleTimeHeading));
        QCOMPARE(editor.form.cell(2, 0), editor.texts.entry(ScheduleLengthHeading));
        QCOMPARE(editor.form.cell(3, 0), editor.texts.entry(ScheduleKindHeading));
        QCOMPARE(editor.row(1), (QStringList {"1.", "07:45", "15", "Prestávka"}));
        QCOMPARE(editor.row(2), (QStringList {"2.", "14:00", "0", "Zmena"}));
        QCOMPARE(editor.control<QLineEdit>("CasServer")->text(), QStringLiteral("10.0.0.3"));
        QCOMPARE(editor.control<QLabel>("Label9")->text(), QStringLiteral("Jas = 13 %"));
        QCOMPARE(editor.form.currentProfileName(), QStringLiteral("Zmena 3"));
        QVERIFY(m_errors.isEmpty());
    }

    void brightnessCaptionFollowsTheTrackBar()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        auto *label = editor.control<QLabel>("Label9");
        QCOMPARE(label->text(), QStringLiteral("Jas = 50 %"));
        auto *bar = editor.control<QSlider>("TrackBar");
        bar->setFocus();
        // One key press moves the slider by 1 and End takes it to its maximum. The caption is
        // compared straight after each key, so it must not wait for the slider to lose the focus.
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(label->text(), QStringLiteral("Jas = 51 %"));
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(label->text(), QStringLiteral("Jas = 100 %"));
    }

    // Opening from the main window always starts on profile 1.
    void openOnShowsThatTab()
    {
        Editor editor;
        editor.writeDefaults();
        editor.writeProfile(1, sampleLines(1));
        // Starting on another tab forces openOn(0) to make a change; a form already on tab 0 would
        // prove nothing.
        editor.form.setCurrentTab(4);
        QString shownServer;
        WhenShown inspect(&editor.form, [&] {
            shownServer = editor.control<QLineEdit>("CasServer")->text();
            editor.clickButton("Button5");
        });
        QCOMPARE(editor.form.openOn(0), int(QDialog::Accepted));
        QCOMPARE(shownServer, QStringLiteral("10.0.0.1"));
        QCOMPARE(editor.form.currentTab(), 0);
    }

    // The editor's start-up creation is the core's (ProfileFile::ensureAll,
    // whose rules are tested with it): the files it writes and the error it
    // stops at come from there.
    void createProfilesGoesThroughTheCore_data()
    {
        QTest::addColumn<bool>("cutSecondFile");
        QTest::newRow("missing files written") << false;
        QTest::newRow("stops at a file that cannot be read") << true;
    }
    void createProfilesGoesThroughTheCore()
    {
        QFETCH(bool, cutSecondFile);
        Editor editor;
        editor.writeProfile(1, sampleLines(1));
        if (cutSecondFile)
            editor.writeProfile(2, sampleLines(2).mid(0, 100));
        const auto created = editor.form.createProfiles();
        QCOMPARE(created.ok(), !cutSecondFile);
        if (cutSecondFile) {
            QVERIFY2(created.error().message.contains(QStringLiteral("Profile2.txt")),
                     qPrintable(created.error().message));
            // The files are handled in the order of their numbers, so a stop at file 2 leaves file
            // 3 unwritten.
            QVERIFY(!QFile::exists(editor.path(3)));
            return;
        }
        // Files 2 to 10 were missing and must now equal profile 1 byte for byte. A missing profile
        // is thus filled from the first one and not from the defaults, which differ from this
        // sample.
        for (int number = 1; number <= 10; ++number)
            QCOMPARE(readBytes(editor.path(number)), fileBytes(sampleLines(1)));
    }

    // Leaving a tab rewrites its file in the program's own form, changed or not.
    void tabChangeRewritesBothFilesInProgramForm()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList first = sampleLines(1);
        first[line(104)] = QStringLiteral("150");
        first[line(120)] = QStringLiteral("(GMT-5:00) Something/Else");
        QVERIFY(writeBytes(editor.path(1), fileBytes(first, QStringLiteral("\n"))));
        QStringList second = sampleLines(2);
        second << QStringLiteral("a line after the layout");
        QVERIFY(writeBytes(editor.path(2), fileBytes(second, QStringLiteral("\r"))));

        QVERIFY(editor.show());
        // Leaving tab 0 rewrites file 1, and leaving tab 1 further down rewrites file 2, so it
        // takes both clicks to see both results.
        editor.clickTab(1);
        QCOMPARE(editor.form.currentTab(), 1);
        QCOMPARE(editor.control<QLineEdit>("CasServer")->text(), QStringLiteral("10.0.0.2"));
        editor.clickTab(0);
        QCOMPARE(editor.form.currentTab(), 0);

        QStringList firstExpected = sampleLines(1);
        firstExpected[line(104)] = QStringLiteral("99");
        firstExpected[line(120)] = QStringLiteral("(GMT+1:00) Europe/Bratislava");
        // The comparison by lines comes first because its failure points to the line that differs.
        // The one by bytes then covers the line ends and the encoding.
        QCOMPARE(readLines(editor.path(1)), firstExpected);
        QCOMPARE(readBytes(editor.path(1)), fileBytes(firstExpected));
        QCOMPARE(readBytes(editor.path(2)), fileBytes(sampleLines(2)));
        QVERIFY(m_errors.isEmpty());
    }

    void cancelAfterTabChangeKeepsOnlyTheWrittenTab()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        editor.control<QLineEdit>("CasServer")->setText(QStringLiteral("192.168.1.1"));
        // This click writes profile 1 at once. The edits after it belong to tab 1; Button6 drops
        // them but does not undo the write that has already happened.
        editor.clickTab(1);
        editor.control<QLineEdit>("CasServer")->setText(QStringLiteral("192.168.1.2"));
        editor.spin(3)->setValue(42);
        editor.clickButton("Button6");
        QVERIFY(!editor.form.isVisible());
        QCOMPARE(editor.form.result(), int(QDialog::Rejected));

        QCOMPARE(readLines(editor.path(1)).value(line(118)), QStringLiteral("192.168.1.1"));
        QCOMPARE(readBytes(editor.path(2)), fileBytes(defaultLines()));
    }

    void closeBoxWritesNothing()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        editor.control<QLineEdit>("CasServer")->setText(QStringLiteral("192.168.1.1"));
        // Closing the window ends the dialog as rejected. Unlike a tab change or Button5 it does
        // not save, so the edited server is lost.
        QVERIFY(editor.form.close());
        QCOMPARE(editor.form.result(), int(QDialog::Rejected));
        QCOMPARE(readBytes(editor.path(1)), fileBytes(defaultLines()));
    }

    void okWritesTheCurrentTabAndCloses()
    {
        Editor editor;
        editor.writeDefaults();
        // Button5 saves the tab in view, here Profile2.txt, so the other files must keep their
        // contents.
        editor.form.setCurrentTab(1);
        QVERIFY(editor.show());
        editor.control<QLineEdit>("CasServer")->setText(QStringLiteral("192.168.1.2"));
        editor.control<QCheckBox>("CheckBox")->setChecked(false);
        editor.control<QComboBox>("ComboBox")->setCurrentIndex(335);
        editor.clickButton("Button5");
        QVERIFY(!editor.form.isVisible());
        QCOMPARE(editor.form.result(), int(QDialog::Accepted));

        QStringList expected = defaultLines();
        expected[line(118)] = QStringLiteral("192.168.1.2");
        expected[line(119)] = QStringLiteral("0");
        // Choosing a zone changes two lines of the file: the index, and the label that the list
        // has at that index.
        expected[line(120)] = QStringLiteral("(GMT+1:00) Europe/Bratislava");
        expected[line(121)] = QStringLiteral("335");
        QCOMPARE(readBytes(editor.path(2)), fileBytes(expected));
        QCOMPARE(readBytes(editor.path(1)), fileBytes(defaultLines()));
    }

    // A value typed into a field that still has the focus counts when the tab changes.
    void typedValueIsSavedWithoutLeavingTheField()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        SpinEdit *field = editor.spin(7);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("150"));
        editor.clickTab(1);
        QCOMPARE(readLines(editor.path(1)).value(line(108)), QStringLiteral("99"));
    }

    // No default or cancel button: Enter presses only a focused button, Esc nothing.
    void enterAndEsc_data()
    {
        EnterAndEsc::addRows({"StringGrid1", "CSpinEdit1", "CasServer", "ComboBox", "Button5"}, "Button5");
    }
    void enterAndEsc()
    {
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        EnterAndEsc::press(editor.form);
        // A check that fails inside press() leaves that function alone, so this test has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        // This holds even where Enter closes the form through Button5, because saving an unedited
        // default profile writes the same bytes again.
        QCOMPARE(readBytes(editor.path(1)), fileBytes(defaultLines()));
    }

    void newProfile_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void newProfile()
    {
        QFETCH(bool, answer);
        Editor editor;
        editor.writeDefaults();
        editor.writeProfile(1, sampleLines(1));
        QVERIFY(editor.show());
        const QStringList before = editor.snapshot();
        m_answer = answer;
        editor.clickButton("Button1");
        QCOMPARE(m_questions,
                 (QStringList {editor.texts.entry(QuestionTitle), "Nastaviť predvolený profil?"}));
        // Neither answer touches the file. Yes resets the controls alone, and the file follows
        // with the click on Button5 below.
        QCOMPARE(readBytes(editor.path(1)), fileBytes(sampleLines(1)));
        if (!answer) {
            QCOMPARE(editor.snapshot(), before);
            return;
        }
        QCOMPARE(editor.control<QLabel>("Label9")->text(), QStringLiteral("Jas = 50 %"));
        editor.clickButton("Button5");
        QCOMPARE(readBytes(editor.path(1)), fileBytes(defaultLines()));
    }

    void deleteKey_data()
    {
        QTest::addColumn<int>("column"); // -1: no cell selected
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("clears");
        QTest::newRow("time column") << 1 << int(Qt::Key_Delete) << true;
        QTest::newRow("length column") << 2 << int(Qt::Key_Delete) << false;
        QTest::newRow("kind column") << 3 << int(Qt::Key_Delete) << false;
        QTest::newRow("label column") << 0 << int(Qt::Key_Delete) << false;
        QTest::newRow("nothing selected") << -1 << int(Qt::Key_Delete) << false;
        QTest::newRow("backspace in time column") << 1 << int(Qt::Key_Backspace) << false;
    }
    void deleteKey()
    {
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(bool, clears);
        Editor editor;
        editor.writeDefaults();
        QStringList lines = sampleLines(1);
        for (int row = 1; row <= 20; ++row) {
            lines[line(5 * row - 3)] = QStringLiteral("%1:30").arg(row, 2, 10, QLatin1Char('0'));
            lines[line(5 * row - 2)] = QString::number(row);
            lines[line(5 * row - 1)] = QStringLiteral("Prestávka");
        }
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        const QStringList before = editor.snapshot();

        // With -1 no cell is clicked, but the key is still sent to the grid, which then has no
        // time cell to clear.
        if (column >= 0)
            editor.clickCell(column, 5);
        editor.grid()->setFocus();
        QTest::keyClick(editor.grid(), Qt::Key(key));

        QStringList expected = before;
        if (clears) {
            // Row 5 starts at index 16 of the snapshot. Its label stays, and indices 17 to 19 take
            // the values of an empty slot.
            const int first = (5 - 1) * 4;
            expected[first + 1] = QStringLiteral("__:__");
            expected[first + 2] = QStringLiteral("0");
            expected[first + 3] = QStringLiteral("-");
        }
        QCOMPARE(editor.snapshot(), expected);
    }

    // A time zone index outside the list selects nothing, and the next save
    // says so in both lines.
    void zoneIndexOutsideTheList()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList lines = sampleLines(1);
        // The last zone has index 619, so 700 points at nothing.
        lines[line(121)] = QStringLiteral("700");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        QCOMPARE(editor.control<QComboBox>("ComboBox")->currentIndex(), -1);
        QCOMPARE(editor.control<QComboBox>("ComboBox")->currentText(), QString());
        editor.clickButton("Button5");
        const QStringList saved = readLines(editor.path(1));
        QCOMPARE(saved.size(), 121);
        QCOMPARE(saved.value(line(120)), QString());
        QCOMPARE(saved.value(line(121)), QStringLiteral("-1"));
    }

    void shortFilesSelectTheDefaultZone_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::newRow("120 lines") << 120;
        QTest::newRow("119 lines") << 119;
    }
    void shortFilesSelectTheDefaultZone()
    {
        QFETCH(int, lineCount);
        Editor editor;
        editor.writeDefaults();
        editor.writeProfile(1, sampleLines(1).mid(0, lineCount));
        QVERIFY(editor.show());
        QCOMPARE(editor.control<QComboBox>("ComboBox")->currentIndex(), 301);
        QVERIFY(m_errors.isEmpty());
    }

    void valuesBeyondTheLimitsLoadAsTheLimits()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList lines = sampleLines(1);
        lines[line(101)] = QStringLiteral("150");
        lines[line(102)] = QStringLiteral("150");
        lines[line(116)] = QStringLiteral("-4");
        lines[line(117)] = QStringLiteral("12");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        QCOMPARE(editor.control<QSlider>("TrackBar")->value(), 100);
        QCOMPARE(editor.control<QLabel>("Label9")->text(), QStringLiteral("Jas = 100 %"));
        QCOMPARE(editor.spin(1)->value(), 99);
        QCOMPARE(editor.spin(15)->value(), 0);
        QCOMPARE(editor.spin(16)->value(), 9);
        editor.clickButton("Button5");
        // A save stores what the controls hold, so the values from before the limits are gone from
        // the file afterwards.
        const QStringList saved = readLines(editor.path(1));
        QCOMPARE(saved.value(line(101)), QStringLiteral("100"));
        QCOMPARE(saved.value(line(102)), QStringLiteral("99"));
        QCOMPARE(saved.value(line(116)), QStringLiteral("0"));
        QCOMPARE(saved.value(line(117)), QStringLiteral("9"));
    }

    void daylightSavingOnlyFromASingleOne()
    {
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        // The default profile has 1 on this line, so an unchecked box must come from reading this
        // text and not from a fallback.
        lines[line(119)] = QStringLiteral("DST");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        QVERIFY(!editor.control<QCheckBox>("CheckBox")->isChecked());
    }

    // A file that stops part-way: the error names the file and the line, and
    // the controls take the lines read over the default profile, never the
    // values of the profile shown before.
    void failedReadFallsBackToDefaults_data()
    {
        QTest::addColumn<int>("failingLine");
        QTest::addColumn<bool>("missing");
        QTest::newRow("line 106 missing") << 106 << true;
        QTest::newRow("line 106 not a number") << 106 << false;
        QTest::newRow("line 121 not a number") << 121 << false;
    }
    void failedReadFallsBackToDefaults()
    {
        QFETCH(int, failingLine);
        QFETCH(bool, missing);
        Editor editor;
        editor.writeDefaults();
        editor.writeProfile(1, sampleLines(1));
        QStringList broken = sampleLines(2);
        if (missing)
            broken = broken.mid(0, line(failingLine));
        else
            broken[line(failingLine)] = QStringLiteral("abc");
        editor.writeProfile(2, broken);

        QVERIFY(editor.show());
        editor.clickTab(1);
        // The tab changes although its file cannot be read in full, and the failure is reported
        // once.
        QCOMPARE(editor.form.currentTab(), 1);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(QStringLiteral("Profile2.txt")), qPrintable(m_errors.first()));
        // "line N: ..." in the table's words.
        const QString onLine = TextTable::builtIn()
                                   .entry(ErrorOnLine)
                                   .arg(QString::number(failingLine), QString())
                                   .section(u':', 0, 0);
        QVERIFY2(m_errors.first().contains(onLine), qPrintable(m_errors.first()));

        editor.clickButton("Button5");
        QStringList expected = defaultLines();
        for (int n = 1; n < failingLine; ++n)
            expected[line(n)] = sampleLines(2)[line(n)];
        if (failingLine > 120) // the label follows the zone that was read
            expected[line(120)] = QStringLiteral("(GMT0:00) GMT");
        QCOMPARE(readLines(editor.path(2)), expected);
    }

    // The editor stays open on the same tab with the operator's edits.
    void failedWriteKeepsTheEditorAndItsContents_data()
    {
        QTest::addColumn<bool>("byTabChange");
        QTest::newRow("OK") << false;
        QTest::newRow("tab change") << true;
    }
    void failedWriteKeepsTheEditorAndItsContents()
    {
        QFETCH(bool, byTabChange);
        Editor editor;
        editor.writeDefaults();
        QVERIFY(editor.show());
        editor.control<QLineEdit>("CasServer")->setText(QStringLiteral("192.168.1.1"));
        const QStringList edited = editor.snapshot();
        // A folder where the file should be: nothing can replace it.
        QVERIFY(QFile::remove(editor.path(1)));
        QVERIFY(QDir(editor.dir.path()).mkdir(QStringLiteral("Profile1.txt")));

        if (byTabChange)
            editor.clickTab(1);
        else
            editor.clickButton("Button5");
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(QStringLiteral("Profile1.txt")), qPrintable(m_errors.first()));
        QVERIFY(editor.form.isVisible());
        // A failed save also holds back the tab change. Going on to tab 1 would load profile 2
        // over the operator's edits.
        QCOMPARE(editor.form.currentTab(), 0);
        QCOMPARE(editor.snapshot(), edited);
        QVERIFY(QFileInfo(editor.path(1)).isDir());
        QCOMPARE(readBytes(editor.path(2)), fileBytes(defaultLines()));
    }

    // Double-clicking a time cell edits the row through the schedule dialog.
    void scheduleDialog_data()
    {
        QTest::addColumn<QString>("cellTime");
        QTest::addColumn<bool>("checkBreak");
        QTest::addColumn<QString>("typedLength"); // empty: leave the length alone
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<QTime>("shownTime");
        QTest::addColumn<QStringList>("row");
        const auto texts = testTextEntries();
        const QString shiftChange = texts[ShiftChangeKind];
        const QString breakKind = texts[BreakKind];
        // The dialog is closed without OK here, so the row keeps its length of 20 and its kind.
        // The invalid QTime says that the dialog opens without a time.
        QTest::newRow("empty slot shows no time")
            << "__:__" << false << "" << false << QTime() << QStringList {"3.", "__:__", "20", "Pôvodný"};
        // Without the break box the row becomes a shift change with length 0, whatever length it
        // had before.
        QTest::newRow("07:45 unchanged, shift change") << "07:45" << false << "" << true << QTime(7, 45)
                                                       << QStringList {"3.", "07:45", "0", shiftChange};
        QTest::newRow("break of 15") << "07:45" << true << "15" << true << QTime(7, 45)
                                     << QStringList {"3.", "07:45", "15", breakKind};
        // The typed 40 ends as 32. The time 7:5 is accepted, read as 07:05 and written back with
        // two digits in each part.
        QTest::newRow("break of 40 is 32")
            << "7:5" << true << "40" << true << QTime(7, 5) << QStringList {"3.", "07:05", "32", breakKind};
        // With no length typed the row gets the 10 that the dialog offers, not the 20 that was in
        // the cell.
        QTest::newRow("break, length kept")
            << "23:59" << true << "" << true << QTime(23, 59) << QStringList {"3.", "23:59", "10", breakKind};
        QTest::newRow("close box") << "07:45" << true << "15" << false << QTime(7, 45)
                                   << QStringList {"3.", "07:45", "20", "Pôvodný"};
    }
    void scheduleDialog()
    {
        QFETCH(QString, cellTime);
        QFETCH(bool, checkBreak);
        QFETCH(QString, typedLength);
        QFETCH(bool, pressOk);
        QFETCH(QTime, shownTime);
        QFETCH(QStringList, row);
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        // Row 3 starts with a kind that the dialog does not write, so a row left alone can be told
        // from one that was written again.
        lines[line(12)] = cellTime;
        lines[line(13)] = QStringLiteral("20");
        lines[line(14)] = QStringLiteral("Pôvodný");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());

        bool opened = false;
        QTime presetTime;
        QString caption;
        WhenShown answer(&editor.cas, [&] {
            // What the dialog shows is read before anything is changed in it, so these are the
            // values it was opened with.
            opened = editor.cas.isVisible();
            presetTime = editor.cas.time();
            caption = editor.cas.windowTitle();
            if (checkBreak)
                editor.cas.findChild<QCheckBox *>(QStringLiteral("CheckBox"))->setChecked(true);
            if (!typedLength.isEmpty()) {
                auto *length = editor.cas.findChild<SpinEdit *>(QStringLiteral("VlozDlzka"));
                length->setFocus();
                length->selectAll();
                QTest::keyClicks(length, typedLength);
            }
            if (pressOk)
                QTest::mouseClick(editor.cas.findChild<QPushButton *>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
            else
                editor.cas.close();
        });
        editor.doubleClickCell(1, 3);
        QVERIFY(opened);
        QCOMPARE(caption, QStringLiteral("Zadanie času"));
        // An invalid QTime answers -1 for both hour() and minute(), so the two comparisons that
        // follow also hold for the empty slot.
        QCOMPARE(presetTime.isValid(), shownTime.isValid());
        QCOMPARE(presetTime.hour(), shownTime.hour());
        QCOMPARE(presetTime.minute(), shownTime.minute());
        QCOMPARE(editor.row(3), row);
        QCOMPARE(editor.row(2), (QStringList {"2.", "__:__", "0", "-"}));
        QCOMPARE(readBytes(editor.path(1)), fileBytes(lines)); // the file waits for a save
    }

    // From the keyboard: the arrows to a time cell, and Enter opens its
    // schedule dialog as a double click does; the editor stays open.
    void enterOpensTheScheduleDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterOpensTheScheduleDialog()
    {
        QFETCH(int, key);
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        lines[line(12)] = QStringLiteral("07:45");
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());

        QTime presetTime;
        WhenShown answer(&editor.cas, [&] {
            presetTime = editor.cas.time();
            editor.cas.close();
        });
        editor.clickCell(1, 1);
        QTest::keyClick(editor.grid(), Qt::Key_Down);
        QTest::keyClick(editor.grid(), Qt::Key_Down);
        QTest::keyClick(editor.grid(), Qt::Key(key));
        // Polls for the result, so the check holds whether the dialog runs within the key press or
        // opens from the event loop after it.
        QTRY_VERIFY(presetTime.isValid());
        QCOMPARE(presetTime, QTime(7, 45));
        QVERIFY(editor.form.isVisible());
    }

    void scheduleDialogOpensOnlyForATimeCell_data()
    {
        QTest::addColumn<int>("selectColumn"); // -1: nothing selected before
        QTest::addColumn<int>("clickColumn");
        QTest::addColumn<QString>("cellTime");
        QTest::addColumn<QString>("error");
        QTest::newRow("length cell") << 2 << 2 << "07:45"
                                     << "";
        QTest::newRow("kind cell") << 3 << 3 << "07:45"
                                   << "";
        QTest::newRow("label cell") << -1 << 0 << "07:45"
                                    << "";
        // An empty slot opens the dialog without a time, but a text that is not a time, or an hour
        // past 23, is reported as an error and the dialog stays shut.
        QTest::newRow("not a time") << 1 << 1 << "ab:cd"
                                    << "'ab:cd' is not a valid time";
        QTest::newRow("hour 25") << 1 << 1 << "25:00"
                                 << "'25:00' is not a valid time";
    }
    void scheduleDialogOpensOnlyForATimeCell()
    {
        QFETCH(int, selectColumn);
        QFETCH(int, clickColumn);
        QFETCH(QString, cellTime);
        QFETCH(QString, error);
        Editor editor;
        editor.writeDefaults();
        QStringList lines = defaultLines();
        lines[line(12)] = cellTime;
        editor.writeProfile(1, lines);
        QVERIFY(editor.show());
        const QStringList before = editor.snapshot();

        bool opened = false;
        // Closes the dialog if it opens against expectation. Otherwise the double click would wait
        // in its loop and the test would hang instead of failing.
        WhenShown guard(&editor.cas, [&] {
            opened = editor.cas.isVisible();
            editor.cas.close();
        });
        if (selectColumn >= 0)
            editor.clickCell(selectColumn, 3);
        editor.doubleClickCell(clickColumn, 3);
        QVERIFY(!opened);
        QVERIFY(!editor.cas.isVisible());
        // A double click in another column is ignored without a message. The whole list is
        // compared, so a second message would fail the test as well.
        QCOMPARE(m_errors, error.isEmpty() ? QStringList() : QStringList {error});
        QCOMPARE(editor.snapshot(), before);
    }
};

// Provides a main() that creates the QApplication the widgets need and runs the test class. The
// include after it is required because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestProfilForm)
#include "TestProfilForm.moc"
