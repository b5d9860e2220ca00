/*
 * Drives the plan window through its own widgets against a real plan file in a temporary folder,
 * then checks the controls, the calendar and the bytes left on disk. Before each test the example
 * plan is written again and the timer removed, so no test depends on what another one saved. Error
 * messages go to a shared list instead of a prompt, and tests that click OK read it afterwards. A
 * form is given its texts where wording matters, then loaded, and where the calendar matters it is
 * told which day is today, so that results do not change with the real date.
 */
#include "plan/PlanFile.h"
#include "plan/PlanTimer.h"
#include "plan/ui/PlanCalendar.h"
#include "plan/ui/PlanForm.h"
#include "platform/TextCodec.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/Prompts.h"

#include "support/ClippedTexts.h"
#include "support/TestFiles.h"
#include "support/TypeText.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

// The week plan's window driven as an operator does: it shows the plan,
// takes edits, saves them with OK and keeps the file with Cancel.
class TestPlanForm : public QObject
{
    Q_OBJECT

private:
    // The encoder's result is dereferenced unchecked, so pass only text that the ANSI encoding can
    // hold; the plans written here are plain ASCII.
    static QByteArray ansi(const QString &text) { return *TextCodec::encode(text, TextEncoding::Ansi); }

    // Loads the table afresh on every call. PORTABLE_DIR must be defined as a string literal,
    // since it is joined to the file name by the preprocessor.
    static TextTable texts() { return TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini")); }

    // The starting plan: Saturday turns profile 1 into 9, a holiday turns every profile into 10,
    // and so does the one period. Some tests compare the file with these bytes to prove that
    // nothing was written.
    static QByteArray example()
    {
        return ansi(QStringLiteral(
            "[Plan]\r\nHolidays=1\r\nAutoSend=00:05\r\n[Saturday]\r\n1=9\r\n[Holiday]\r\n*=10\r\n"
            "[Period1]\r\nName=Winter break\r\nFrom=2026-12-23\r\nTo=2027-01-07\r\n*=10\r\n"));
    }

    // The cell must already have an item, as item() returns null otherwise. This skips the cell's
    // editor, so it can put in text that typing would not let through, such as "x" for a profile.
    static void setCell(QTableWidget *table, int row, int column, const QString &text)
    {
        table->item(row, column)->setText(text);
    }

    // Key and focus tests need the window active, not just visible. A failed QVERIFY marks the
    // test as failed but returns only from this helper, so the caller runs on.
    static void showActive(QWidget &form)
    {
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Stands in for the user's configuration folder during the whole run.
    QTemporaryDir m_config;
    // Holds the plan file. The forms and the timer calls are given this same path, which is what
    // ties a form to its timer.
    QTemporaryDir m_folder;
    QStringList m_errors;

private slots:
    // Runs once before the first test, so the environment and the error handler are in place
    // before a form exists.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // No user manager is asked anything.
        qputenv("TIKVORA_TEST_SYSTEMCTL", "false");
        // The handler captures this object, which outlives the forms because they are local to the
        // tests.
        Prompts::setErrorHandler([this](QWidget *, const QString &message) { m_errors.append(message); });
    }

    // Runs before every test and every data row. Removing the timer has to succeed also when there
    // is none, as is the case before the first test.
    void init()
    {
        m_errors.clear();
        QVERIFY(TestFiles::writeBytes(FolderFiles(m_folder.path()).plan(), example()));
        QVERIFY(PlanTimer::remove(m_folder.path()));
    }

    void showsThePlan()
    {
        PlanForm form(m_folder.path(), QStringLiteral(PORTABLE_DIR "/tikvora-cli"));
        form.setTexts(texts());
        QVERIFY(form.load());
        form.setToday(QDate(2026, 12, 14));
        // Rows 0 to 6 are Monday to Sunday and row 7 is the holiday. Column n is profile n + 1,
        // and column 10 stands for the profiles without a cell value of their own.
        QCOMPARE(form.weekdayTable()->item(5, 0)->text(), QStringLiteral("9")); // Saturday, profile 1
        // An empty cell means that the day leaves the profile as it is.
        QCOMPARE(form.weekdayTable()->item(0, 0)->text(), QString());
        QCOMPARE(form.weekdayTable()->item(7, 10)->text(), QStringLiteral("10")); // holiday, every other one
        QCOMPARE(form.periodTable()->rowCount(), 1);
        QCOMPARE(form.periodTable()->item(0, 0)->text(), QStringLiteral("Winter break"));
        // The second argument picks the end of the period: false for its first day, true for its
        // last.
        QCOMPARE(form.periodDate(0, false)->date(), QDate(2026, 12, 23));
        QCOMPARE(form.periodDate(0, true)->date(), QDate(2027, 1, 7));
        QVERIFY(form.holidaysBox()->isChecked());
        QVERIFY(form.autoSendBox()->isChecked());
        QCOMPARE(form.autoSendTime()->time(), QTime(0, 5));
        // Controls that were only loaded and not edited must read back as a valid plan.
        QVERIFY(form.planFromControls());

        // The holidays of the shown year, Good Friday among them.
        QCOMPARE(form.holidayList()->count(), 15);
        // Good Friday falls two days before Easter Sunday, which is 5 April in 2026 and 28 March
        // in 2027. The item therefore moves from 3.4. to 26.3. when the year changes.
        QVERIFY(form.holidayList()->item(2)->text().startsWith(QStringLiteral("3.4.2026")));
        form.yearBox()->setValue(2027);
        QVERIFY(form.holidayList()->item(2)->text().startsWith(QStringLiteral("26.3.2027")));
        // The names are one text split by "|", in the same order as the list, so part 2 belongs to
        // item 2.
        QVERIFY(
            form.holidayList()->item(2)->text().endsWith(texts().entry(HolidayNames).section(u'|', 2, 2)));
    }

    void calendarFollowsTheEdits()
    {
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        form.setToday(QDate(2026, 12, 14));
        const PlanCalendar *calendar = form.calendar();
        // 14 December 2026 is itself a Monday, so the calendar starts on today. Six weeks from it
        // reach 24 January 2027.
        QCOMPARE(calendar->firstDay(), QDate(2026, 12, 14));
        QCOMPARE(calendar->shadeOf(QDate(2026, 12, 18)), PlanCalendar::Shade::Plain);
        QCOMPARE(calendar->shadeOf(QDate(2026, 12, 19)), PlanCalendar::Shade::Changed);
        QCOMPARE(calendar->shadeOf(QDate(2026, 12, 24)), PlanCalendar::Shade::Period);
        // 6 January is a holiday too, but a period outranks it. The steps below peel the layers
        // off this one day: period, then holiday, then weekday.
        QCOMPARE(calendar->shadeOf(QDate(2027, 1, 6)), PlanCalendar::Shade::Period);
        const QString saturday = calendar->toolTipOf(QDate(2026, 12, 19));
        QVERIFY2(
            saturday.contains(texts().profileName(1) + QStringLiteral(" \u2192 ") + texts().profileName(9)),
            qPrintable(saturday));
        QVERIFY(calendar->toolTipOf(QDate(2027, 3, 1)).isEmpty()); // not shown

        // The period ends earlier: Epiphany is a holiday again.
        form.periodDate(0, true)->setDate(QDate(2027, 1, 3));
        QCOMPARE(calendar->shadeOf(QDate(2027, 1, 6)), PlanCalendar::Shade::Holiday);
        form.holidaysBox()->setChecked(false);
        // 6 January 2027 is a Wednesday, and the example has no mapping for Wednesdays, so nothing
        // is left to shade.
        QCOMPARE(calendar->shadeOf(QDate(2027, 1, 6)), PlanCalendar::Shade::Plain);
        setCell(form.weekdayTable(), 2, 3, QStringLiteral("5")); // Wednesday, profile 4
        QCOMPARE(calendar->shadeOf(QDate(2027, 1, 6)), PlanCalendar::Shade::Changed);
        // The centre of a day's cell must lead back to that same day, which ties the drawn layout
        // to the lookup by position.
        QCOMPARE(calendar->dayAt(calendar->centreOf(QDate(2027, 1, 6))), QDate(2027, 1, 6));
    }

    // The arrows over the calendar show the month before or after: six
    // weeks from the Monday of the week that holds its first day, the
    // month named between them.
    void calendarMovesByMonth()
    {
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        form.setToday(QDate(2026, 12, 14));
        showActive(form);
        const QString january = texts().entry(MonthNames).section(u'|', 0, 0);
        const QString november = texts().entry(MonthNames).section(u'|', 10, 10);
        QCOMPARE(form.calendarLabel()->text(), texts().entry(CalendarLabel));
        QTest::mouseClick(form.nextMonthButton(), Qt::LeftButton);
        // 1 January 2027 is a Friday, and the Monday of its week is 28 December 2026.
        QCOMPARE(form.calendar()->firstDay(), QDate(2026, 12, 28));
        QCOMPARE(form.monthLabel()->text(), january + " 2027");
        // No longer the next six weeks: the heading says where they start.
        QCOMPARE(form.calendarLabel()->text(), texts().entry(CalendarFromLabel).arg("28.12.2026"));
        QCOMPARE(form.calendar()->shadeOf(QDate(2027, 1, 6)), PlanCalendar::Shade::Period);
        QTest::mouseClick(form.previousMonthButton(), Qt::LeftButton);
        QTest::mouseClick(form.previousMonthButton(), Qt::LeftButton);
        // Two clicks back from January give November. 1 November 2026 is a Sunday, so its week
        // begins on 26 October, and six weeks from there end on 6 December.
        QCOMPARE(form.calendar()->firstDay(), QDate(2026, 10, 26));
        QCOMPARE(form.monthLabel()->text(), november + " 2026");
        QVERIFY(!form.calendar()->toolTipOf(QDate(2026, 11, 30)).isEmpty());
        // Setting today also leaves the browsed month and brings the usual heading back.
        form.setToday(QDate(2026, 12, 15));
        QCOMPARE(form.calendarLabel()->text(), texts().entry(CalendarLabel));
    }

    // The window can be resized; at its design size and larger, the whole
    // calendar shows, each holiday's name whole, and nothing is cut.
    void windowShowsItAll_data()
    {
        QTest::addColumn<QSize>("size"); // empty: as it opens
        // A default QSize is invalid, which makes the test skip the resize.
        QTest::newRow("as it opens") << QSize();
        QTest::newRow("larger") << QSize(1400, 900);
    }
    void windowShowsItAll()
    {
        QFETCH(QSize, size);
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        form.setToday(QDate(2026, 12, 14));
        showActive(form);
        // Equal minimum and maximum sizes would fix the window's size.
        QVERIFY(form.minimumSize() != form.maximumSize());
        if (size.isValid()) {
            form.resize(size);
            // The window system may apply the new size later, so the comparison is retried.
            QTRY_COMPARE(form.size(), size);
        }
        const PlanCalendar *calendar = form.calendar();
        QVERIFY(calendar->isVisible());
        QVERIFY2(calendar->width() >= calendar->sizeHint().width() &&
                     calendar->height() >= calendar->sizeHint().height(),
                 qPrintable(QStringLiteral("%1x%2").arg(calendar->width()).arg(calendar->height())));
        // The calendar's corner is mapped into the form's coordinates, so a calendar that is large
        // enough but runs past the window's edge still fails.
        QVERIFY(form.rect().contains(QRect(calendar->mapTo(&form, QPoint(0, 0)), calendar->size())));
        const QListWidget *holidays = form.holidayList();
        for (int i = 0; i < holidays->count(); ++i) {
            const QString text = holidays->item(i)->text();
            // The viewport is the list's inner area, without frame or scroll bar, so the text has
            // to fit the width that is really visible.
            QVERIFY2(holidays->fontMetrics().horizontalAdvance(text) <= holidays->viewport()->width(),
                     qPrintable(text));
        }
        const QStringList clipped = ClippedTexts::find(&form);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }

    void okSavesTheEdits()
    {
        PlanForm form(m_folder.path(), QStringLiteral(PORTABLE_DIR "/tikvora-cli"));
        form.setTexts(texts());
        QVERIFY(form.load());
        form.show();
        setCell(form.weekdayTable(), 0, 1, QStringLiteral("3")); // Monday: profile 2 becomes 3
        // This was Saturday's only mapping, so the whole [Saturday] section must vanish from the
        // saved file.
        setCell(form.weekdayTable(), 5, 0, QString()); // Saturday no longer changes profile 1
        form.holidaysBox()->setChecked(false);
        QTest::mouseClick(form.addPeriodButton(), Qt::LeftButton);
        QCOMPARE(form.periodTable()->rowCount(), 2);
        form.periodTable()->item(1, 0)->setText(QStringLiteral("Exams"));
        form.periodDate(1, false)->setDate(QDate(2027, 2, 1));
        form.periodDate(1, true)->setDate(QDate(2027, 2, 5));
        // The period table has name, first day and last day before the mapping, hence the offset
        // of 3. Mapping column 10 is saved as "*".
        setCell(form.periodTable(), 1, 3 + 10, QStringLiteral("7"));
        form.autoSendTime()->setTime(QTime(23, 30));
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The comparison is byte for byte, so section order and line ends count too. The [Holiday]
        // mapping stays although holidays are now off, so switching them off does not lose it.
        QCOMPARE(QString::fromLatin1(TestFiles::readBytes(FolderFiles(m_folder.path()).plan())),
                 QStringLiteral(
                     "[Plan]\r\nHolidays=0\r\nAutoSend=23:30\r\n[Monday]\r\n2=3\r\n[Holiday]\r\n*=10\r\n"
                     "[Period1]\r\nName=Winter break\r\nFrom=2026-12-23\r\nTo=2027-01-07\r\n*=10\r\n"
                     "[Period2]\r\nName=Exams\r\nFrom=2027-02-01\r\nTo=2027-02-05\r\n*=7\r\n"));
        // The nightly timer follows, and without a user manager it says when
        // it starts.
        QVERIFY(TestFiles::readBytes(PlanTimer::timerPath(m_folder.path())).contains("23:30:00"));
        QVERIFY(!form.note().isEmpty());

        // Unchecked, the next OK removes the timer.
        PlanForm again(m_folder.path(), QString());
        // This form loads what the first one saved, with automatic sending still on at 23:30.
        QVERIFY(again.load());
        again.show();
        again.autoSendBox()->setChecked(false);
        QTest::mouseClick(again.okButton(), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(PlanTimer::timerPath(m_folder.path())));
        QVERIFY(!PlanFile::load(FolderFiles(m_folder.path()).plan())->plan.autoSend);
    }

    // A period's name takes any text, its mapping cells a profile number.
    void typedPeriodIsSaved()
    {
        // Unlike setCell, the typing here goes through the cells' editors, so what they let
        // through is tested as well.
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        showActive(form);
        QTest::mouseClick(form.addPeriodButton(), Qt::LeftButton);
        QTableWidget *periods = form.periodTable();
        QVERIFY(TypeText::intoCell(periods, 1, 0, QStringLiteral("Vianočné prázdniny")));
        QCOMPARE(periods->item(1, 0)->text(), QStringLiteral("Vianočné prázdniny"));
        // The "x" is dropped while typing and the 7 stays.
        QVERIFY(TypeText::intoCell(periods, 1, 3 + 10, QStringLiteral("7x")));
        QCOMPARE(periods->item(1, 3 + 10)->text(), QStringLiteral("7"));
        form.periodDate(1, false)->setDate(QDate(2027, 2, 1));
        form.periodDate(1, true)->setDate(QDate(2027, 2, 5));
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        const auto saved = PlanFile::load(FolderFiles(m_folder.path()).plan());
        QVERIFY(saved);
        QCOMPARE(saved->plan.periods.size(), 2);
        // The name has letters outside ASCII, so it also shows that they survive saving and
        // loading.
        QCOMPARE(saved->plan.periods.at(1).name, QStringLiteral("Vianočné prázdniny"));
        QCOMPARE(saved->plan.periods.at(1).mapping.others, 7);
    }

    // Enter presses only a focused button, so no button wears the default
    // button's frame while the focus is in a table: none looks like Enter's.
    void noButtonLooksLikeEnters()
    {
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        showActive(form);
        for (QPushButton *button : form.findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault(), qPrintable(button->text()));
        const int periods = form.periodTable()->rowCount();
        // Had Enter reached a button, either a period would have been added or the window closed;
        // the two checks below cover both.
        QTest::keyClick(form.weekdayTable(), Qt::Key_Return);
        QCOMPARE(form.periodTable()->rowCount(), periods);
        QVERIFY(form.isVisible());
    }

    // "Pridať obdobie" clicked, the operator types the new period's name
    // at once, spaces and all, and Enter ends it.
    void addedPeriodTakesTheTypedName()
    {
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        showActive(form);
        QTest::mouseClick(form.addPeriodButton(), Qt::LeftButton);
        for (const QChar c : QStringLiteral("Letné prázdniny")) {
            // The focus is asked for again at each character, because typing may open an editor
            // that takes it over from the table.
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // For ASCII letters Qt's key code equals the capital letter's code: "e" is 0x65 and
            // gives 0x45, Key_E. "é" is above 0x7F and has no such shortcut here, so only the
            // event's text carries it.
            const auto key = c == u' ' ? Qt::Key_Space
                : c.unicode() < 0x80   ? Qt::Key(c.toUpper().unicode())
                                       : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, focus, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus, key, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTableWidget *periods = form.periodTable();
        QTRY_COMPARE(periods->item(1, 0)->text(), QStringLiteral("Letné prázdniny"));
        // The closing Enter must end the name only, without adding another period or closing the
        // window.
        QCOMPARE(periods->rowCount(), 2);
        QVERIFY(form.isVisible());
    }

    // Two controls are changed first, so an untouched file proves that the edits were dropped. The
    // timer must be missing too: loading a plan with automatic sending on does not create one.
    void cancelKeepsTheFile()
    {
        PlanForm form(m_folder.path(), QString());
        QVERIFY(form.load());
        form.show();
        setCell(form.weekdayTable(), 6, 0, QStringLiteral("2"));
        form.autoSendBox()->setChecked(false);
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(TestFiles::readBytes(FolderFiles(m_folder.path()).plan()), example());
        QVERIFY(!QFileInfo::exists(PlanTimer::timerPath(m_folder.path())));
    }

    void wrongEditsKeepTheWindowOpen_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // 1 March is well clear of the first period, so only the cell is wrong in those rows. 7
        // January is the first period's last day, which still belongs to it.
        QTest::addColumn<QDate>("secondFrom");
        QTest::addColumn<QString>("reason");
        // Profiles end at 10, so 11 is the first number out of range.
        QTest::newRow("no such profile") << 1 << 4 << "11" << QDate(2027, 3, 1) << "\"11\"";
        QTest::newRow("not a number") << 1 << 4 << "x" << QDate(2027, 3, 1) << "\"x\"";
        // "%1 and %2 share days", in the table's words, without its names.
        QTest::newRow("periods that overlap")
            << 1 << 4 << "" << QDate(2027, 1, 7)
            << texts().entry(PlanSharedDays).section(QStringLiteral("%2"), 1).trimmed();
    }
    void wrongEditsKeepTheWindowOpen()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QDate, secondFrom);
        QFETCH(QString, reason);
        PlanForm form(m_folder.path(), QString());
        form.setTexts(texts());
        QVERIFY(form.load());
        form.show();
        setCell(form.weekdayTable(), row, column, text);
        // The second period lasts four days; from 7 January it runs to 10 January and shares just
        // one day with the first.
        form.addPeriod(PlanPeriod {QStringLiteral("second"), secondFrom, secondFrom.addDays(3), {}});
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        // One click gives one message, which opens with the general failure text and then holds
        // the reason.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(reason), qPrintable(m_errors.first()));
        QVERIFY(m_errors.first().startsWith(texts().entry(PlanSaveFailed)));
        QVERIFY(form.isVisible());
        QCOMPARE(TestFiles::readBytes(FolderFiles(m_folder.path()).plan()), example());
    }

    void unreadablePlanIsRefused()
    {
        // The key lacks the final "s" of Holidays. An unknown key makes the whole plan unreadable
        // instead of being skipped.
        QVERIFY(TestFiles::writeBytes(FolderFiles(m_folder.path()).plan(),
                                      ansi(QStringLiteral("[Plan]\r\nHoliday=1\r\n"))));
        PlanForm form(m_folder.path(), QString());
        const auto loaded = form.load();
        QVERIFY(!loaded);
        // "line 2: ..." in the table's words.
        const QString onLine = TextTable::builtIn().entry(ErrorOnLine).arg(QStringLiteral("2"), QString());
        QVERIFY2(loaded.error().message.contains(onLine.section(u':', 0, 0)),
                 qPrintable(loaded.error().message));
    }
};

// Widgets need the full QApplication that this macro creates. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPlanForm)
#include "TestPlanForm.moc"
