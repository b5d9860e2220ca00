/*
 * Lets the operator edit a week plan in tables and date pickers, previews it on a calendar and
 * saves it together with its send timer. No plan is stored between edits: readControls() rebuilds
 * one from the controls each time, for the preview, which ignores wrong cells, and for OK, which
 * refuses them. The two tables share fillMapping() and readMapping(), told apart by the column
 * where the mapping starts. load() comes before save(), since it records the file's encoding and
 * whether a timer is installed. Code that fills a table blocks its signals and refreshes the
 * calendar afterwards.
 */
#include "plan/ui/PlanForm.h"

#include "plan/PlanFile.h"
#include "plan/PlanTimer.h"
#include "plan/PlanWording.h"
#include "plan/SlovakHolidays.h"
#include "plan/ui/PlanCalendar.h"
#include "platform/FolderFiles.h"
#include "platform/IntegerText.h"
#include "texts/TextEntry.h"
#include "widgets/PlainText.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int kProfiles = TextTable::kProfileCount;
// The mapping's columns: profiles 1 to 10, then "every other one".
constexpr int kMappingColumns = kProfiles + 1;
// The period table's name and dates come before its mapping.
constexpr int kPeriodName = 0;
constexpr int kPeriodFrom = 1;
constexpr int kPeriodTo = 2;
// Added to a mapping column to get the period table's column: profile 1 is at 3 + 0 = 3, "every
// other one" at 3 + 10 = 13. The weekday table uses 0 instead.
constexpr int kPeriodMapping = 3;
// Weekday rows count from 0, so the row after the last weekday has the number of days as its
// index.
constexpr int kHolidayRow = WeekPlan::kDaysInWeek;
constexpr int kProfileColumnWidth = 34;
constexpr int kMinYear = 1900;
constexpr int kMaxYear = 9999;
constexpr QSize kDesignSize(1000, 640);
// A list item's text sits inside the item's own margins.
constexpr int kListPadding = 12;
const QString kDateFormat = QStringLiteral("d.M.yyyy");

// A cell takes a profile number and nothing else.
class ProfileCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The validator belongs to the line edit and goes with it. It limits typing only; text set on
    // an item by code passes it by, so readMapping() checks the range again.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QIntValidator(1, kProfiles, line));
        return editor;
    }
};

// Writes one mapping into a row, the reverse of readMapping(). With profile 2 mapped to 9 and
// others at 0, the second mapping cell shows 9 and the rest are empty. Each setItem() emits
// itemChanged, so callers block the table's signals first.
void fillMapping(QTableWidget *table, int row, int firstColumn, const ProfileMapping &mapping)
{
    for (int column = 0; column < kMappingColumns; ++column) {
        const int usual = column + 1;
        QString text;
        // Zero in `others` means that no profile is set for the rest, and shows as an empty cell.
        if (column == kProfiles && mapping.others != 0)
            text = QString::number(mapping.others);
        else if (column < kProfiles && mapping.named.contains(usual))
            text = QString::number(mapping.named.value(usual));
        // Empty cells get an item too: the table deletes the item it replaces, so no number of an
        // earlier plan stays behind.
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, firstColumn + column, item);
    }
}

// The mapping of a row; `problem` gets the first cell that is no profile.
ProfileMapping readMapping(const QTableWidget *table, int row, int firstColumn, QString &problem)
{
    ProfileMapping mapping;
    for (int column = 0; column < kMappingColumns; ++column) {
        const QTableWidgetItem *item = table->item(row, firstColumn + column);
        const QString text = item != nullptr ? item->text().trimmed() : QString();
        // An empty cell adds nothing to the mapping; it is not an error.
        if (text.isEmpty())
            continue;
        const auto number = IntegerText::parse(text, IntegerText::Mode::CommandLine);
        if (!number || *number < 1 || *number > kProfiles) {
            // The same `problem` is handed from row to row, so a text already in it belongs to an
            // earlier cell and is kept.
            if (problem.isEmpty()) {
                const QTableWidgetItem *rowHeader = table->verticalHeaderItem(row);
                const QTableWidgetItem *name = table->item(row, kPeriodName);
                // A first column of 0 marks the weekday table, whose rows are named by their
                // header; a period is named by its first cell.
                const QString rowName = firstColumn == 0 ? (rowHeader ? rowHeader->text() : QString())
                                                         : (name ? name->text() : QString());
                const QTableWidgetItem *header = table->horizontalHeaderItem(firstColumn + column);
                // A 12 typed for profile 3 in a row named Monday gives: Monday, 3: "12". The three
                // texts are filled in by one arg() call, so a period name that holds a %2 of its
                // own is not replaced.
                problem =
                    QStringLiteral("%1, %2: \"%3\"").arg(rowName, header ? header->text() : QString(), text);
            }
            // The wrong cell is left out and reading goes on, so the calendar can still show the
            // rest of the row.
            continue;
        }
        if (column == kProfiles)
            mapping.others = *number;
        else
            mapping.named.insert(column + 1, *number);
    }
    return mapping;
}

// The picker is made without a parent; the table takes ownership when setCellWidget() puts it into
// a cell.
QDateEdit *newDateEdit(const QDate &date)
{
    auto *edit = new QDateEdit(date);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(kDateFormat);
    return edit;
}

} // namespace

// m_shownMonth is computed from m_today, so m_today has to stay declared before it in the class:
// members are initialised in the order of their declaration.
PlanForm::PlanForm(QString folder, QString cliPath, QWidget *parent)
    : FixedDialog(parent), m_folder(std::move(folder)), m_cliPath(std::move(cliPath)),
      m_today(QDate::currentDate()), m_shownMonth(m_today.year(), m_today.month(), 1),
      m_weekdayGroup(new QGroupBox(this)),
      m_weekdays(new QTableWidget(kHolidayRow + 1, kMappingColumns, this)), m_holidays(new QCheckBox(this)),
      m_yearLabel(new QLabel(this)), m_year(new QSpinBox(this)), m_holidayList(new QListWidget(this)),
      m_periodGroup(new QGroupBox(this)),
      m_periods(new QTableWidget(0, kPeriodMapping + kMappingColumns, this)),
      m_addPeriod(new QPushButton(this)), m_removePeriod(new QPushButton(this)),
      m_autoSend(new QCheckBox(this)),
      m_autoSendTime(new QTimeEdit(QTime(PlanTimer::kDefaultHour, PlanTimer::kDefaultMinute), this)),
      m_calendarLabel(new QLabel(this)), m_calendar(new PlanCalendar(this)),
      m_previousMonth(new QPushButton(QStringLiteral("<"), this)), m_monthLabel(new QLabel(this)),
      m_nextMonth(new QPushButton(QStringLiteral(">"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("PlanForm"));
    m_weekdays->setObjectName(QStringLiteral("Weekdays"));
    m_periods->setObjectName(QStringLiteral("Periods"));
    m_holidays->setObjectName(QStringLiteral("Holidays"));
    m_year->setObjectName(QStringLiteral("Year"));
    m_holidayList->setObjectName(QStringLiteral("HolidayList"));
    m_autoSend->setObjectName(QStringLiteral("AutoSend"));
    m_autoSendTime->setObjectName(QStringLiteral("AutoSendTime"));
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_previousMonth->setObjectName(QStringLiteral("PreviousMonth"));
    m_nextMonth->setObjectName(QStringLiteral("NextMonth"));
    m_monthLabel->setObjectName(QStringLiteral("MonthLabel"));
    m_monthLabel->setAlignment(Qt::AlignCenter);
    for (QPushButton *arrow : {m_previousMonth, m_nextMonth}) {
        arrow->setAutoDefault(false);
        arrow->setFixedWidth(arrow->fontMetrics().height() * 2);
    }
    connect(m_previousMonth, &QPushButton::clicked, this, [this] { moveMonth(-1); });
    connect(m_nextMonth, &QPushButton::clicked, this, [this] { moveMonth(1); });
    m_cancel->setObjectName(QStringLiteral("CancelButton"));

    // Only the mapping's cells take profile numbers; a period's name is free text.
    m_weekdays->setItemDelegate(new ProfileCellDelegate(m_weekdays));
    for (int column = kPeriodMapping; column < kPeriodMapping + kMappingColumns; ++column)
        m_periods->setItemDelegateForColumn(column, new ProfileCellDelegate(m_periods));
    for (QTableWidget *table : {m_weekdays, m_periods}) {
        table->horizontalHeader()->setMinimumSectionSize(kProfileColumnWidth);
        table->horizontalHeader()->setDefaultSectionSize(kProfileColumnWidth);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        // itemChanged also comes when code sets an item, not just after typing, which is why
        // showPlan() and addPeriod() block the tables while they fill them.
        connect(table, &QTableWidget::itemChanged, this, &PlanForm::refreshCalendar);
    }
    // The fixed height holds the weekday rows, the holiday row and the header, so height gained by
    // resizing goes to the period table.
    m_weekdays->setFixedHeight(m_weekdays->verticalHeader()->defaultSectionSize() * (kHolidayRow + 1) +
                               m_weekdays->horizontalHeader()->sizeHint().height() + 4);
    m_periods->setColumnWidth(kPeriodName, 150);
    m_periods->setColumnWidth(kPeriodFrom, 110);
    m_periods->setColumnWidth(kPeriodTo, 110);
    m_periods->setMinimumHeight(140);
    // The range goes before the value: a spin box starts with 0 to 99 and would cut the year down
    // to 99.
    m_year->setRange(kMinYear, kMaxYear);
    m_year->setValue(m_today.year());
    m_autoSendTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_holidays->setChecked(true);
    // Enter presses only a focused button: none may look like the default one.
    for (QPushButton *button : {m_ok, m_cancel, m_addPeriod, m_removePeriod})
        button->setAutoDefault(false);

    connect(m_holidays, &QCheckBox::toggled, this, &PlanForm::refreshCalendar);
    connect(m_year, &QSpinBox::valueChanged, this, &PlanForm::fillHolidayList);
    connect(m_autoSend, &QCheckBox::toggled, m_autoSendTime, &QWidget::setEnabled);
    connect(m_addPeriod, &QPushButton::clicked, this, [this] {
        // A new period is one day long, tomorrow, and its mapping is empty.
        const QDate start = m_today.addDays(1);
        addPeriod(PlanPeriod {m_texts.entry(NewPeriodName), start, start, {}});
        // The new period's name is what the operator types next.
        const int row = m_periods->rowCount() - 1;
        m_periods->setFocus(Qt::OtherFocusReason);
        m_periods->editItem(m_periods->item(row, kPeriodName));
        // editItem() opens a line edit in the cell and gives it the focus. With its text selected,
        // the first key typed replaces the preset name. If the focus is on no line edit, the cast
        // gives null and nothing is selected.
        if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            editor->selectAll();
    });
    connect(m_removePeriod, &QPushButton::clicked, this, [this] {
        const int row = m_periods->currentRow();
        // The current row is -1 when no cell is current. Removing a row emits no itemChanged, so
        // the calendar has to be refreshed by hand.
        if (row >= 0) {
            m_periods->removeRow(row);
            refreshCalendar();
        }
    });
    // OK goes to save() rather than straight to accept(), so a refused plan or a failed write
    // leaves the window open.
    connect(m_ok, &QPushButton::clicked, this, &PlanForm::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *weekdayLayout = new QVBoxLayout(m_weekdayGroup);
    weekdayLayout->addWidget(m_weekdays);
    auto *periodButtons = new QHBoxLayout;
    periodButtons->addWidget(m_addPeriod);
    periodButtons->addWidget(m_removePeriod);
    periodButtons->addStretch();
    auto *periodLayout = new QVBoxLayout(m_periodGroup);
    periodLayout->addWidget(m_periods);
    periodLayout->addLayout(periodButtons);
    auto *autoSend = new QHBoxLayout;
    autoSend->addWidget(m_autoSend);
    autoSend->addWidget(m_autoSendTime);
    autoSend->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(m_weekdayGroup);
    left->addWidget(m_periodGroup);
    left->addLayout(autoSend);

    auto *year = new QHBoxLayout;
    year->addWidget(m_holidays);
    year->addStretch();
    year->addWidget(m_yearLabel);
    year->addWidget(m_year);
    auto *right = new QVBoxLayout;
    right->addLayout(year);
    right->addWidget(m_holidayList);
    right->addWidget(m_calendarLabel);
    auto *months = new QHBoxLayout;
    months->addWidget(m_previousMonth);
    months->addWidget(m_monthLabel, 1);
    months->addWidget(m_nextMonth);
    right->addLayout(months);
    right->addWidget(m_calendar, 1);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // Captions, headings and the holiday list set the widths of their controls, so they are filled
    // before the size hint is taken at the end.
    setTexts(m_texts);
    // The box starts unchecked, and toggled reports only changes, so the time field's first state
    // is set here.
    m_autoSendTime->setEnabled(false);
    // The window can be resized: the tables and the calendar grow with it,
    // and it opens at its design size, or larger when its contents need more.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(layout->sizeHint().expandedTo(kDesignSize));
}

void PlanForm::moveMonth(int months)
{
    // Counting from the first of the month keeps every step exact: 1.12.2024 plus one month is
    // 1.1.2025, with no day to shorten as 31 January would need in February.
    m_shownMonth = m_shownMonth.addMonths(months);
    // The calendar moves before the label is written, because showMonthName() asks it for its
    // first day.
    m_calendar->showMonth(m_shownMonth);
    showMonthName();
}

void PlanForm::showMonthName()
{
    // The month names are one text, parted by | and in order from January. If the list is too
    // short, the month's number stands in: with two names, March shows as 3.
    const QStringList names = m_texts.entry(MonthNames).split(u'|');
    const int month = m_shownMonth.month();
    const QString name = month <= names.size() ? names.at(month - 1).trimmed() : QString::number(month);
    m_monthLabel->setText(name + u' ' + QString::number(m_shownMonth.year()));
    // The next six weeks while they start with today's; else from their first day.
    const QDate first = m_calendar->firstDay();
    // Qt counts Monday as 1, so the sum leads back to the Monday of today's week: on a Wednesday
    // it adds 1 - 3 = -2 days.
    m_calendarLabel->setText(first == m_today.addDays(1 - m_today.dayOfWeek())
                                 ? m_texts.entry(CalendarLabel)
                                 : m_texts.entry(CalendarFromLabel).arg(first.toString(kDateFormat)));
}

// Heads both tables from the same list of profile headings. The texts set here also name the row
// and column in readMapping()'s error.
void PlanForm::applyHeadings()
{
    QStringList headings;
    for (int k = 1; k <= kProfiles; ++k)
        headings.append(QString::number(k));
    headings.append(m_texts.entry(EveryOtherProfile));
    m_weekdays->setHorizontalHeaderLabels(headings);
    // Three headings of its own and eleven for the mapping match the period table's fourteen
    // columns, in the order of the kPeriod constants.
    m_periods->setHorizontalHeaderLabels(QStringList {m_texts.entry(PeriodNameHeading),
                                                      m_texts.entry(PeriodFromHeading),
                                                      m_texts.entry(PeriodToHeading)} +
                                         headings);
    for (QTableWidget *table : {m_weekdays, m_periods}) {
        for (int k = 0; k < kProfiles; ++k) {
            const int column = (table == m_periods ? kPeriodMapping : 0) + k;
            // The header items exist once the labels are set, so the tooltips come after them.
            if (QTableWidgetItem *item = table->horizontalHeaderItem(column))
                item->setToolTip(m_texts.profileName(k + 1));
        }
    }
    QStringList rows;
    // weekdayName() is given days from 1, while the table rows and plan.weekdays count from 0.
    for (int day = 1; day <= WeekPlan::kDaysInWeek; ++day)
        rows.append(PlanWording::weekdayName(day, m_texts));
    rows.append(m_texts.entry(HolidayKind));
    m_weekdays->setVerticalHeaderLabels(rows);
    // The last column is headed by words instead of a number, so it is widened to fit; this comes
    // before the widths are added up below.
    m_weekdays->resizeColumnToContents(kProfiles);
    m_periods->resizeColumnToContents(kPeriodMapping + kProfiles);
    // Every column of a period shows without scrolling sideways.
    int periodsWidth = 2 * m_periods->frameWidth() + m_periods->verticalHeader()->sizeHint().width() +
        m_periods->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_periods->columnCount(); ++column)
        periodsWidth += m_periods->columnWidth(column);
    m_periods->setMinimumWidth(periodsWidth);
}

void PlanForm::setTexts(const TextTable &texts)
{
    // Stored first, since the three calls at the end read m_texts and not the parameter.
    m_texts = texts;
    setWindowTitle(PlainText::windowTitle(m_texts.entry(PlanTitle)));
    m_weekdayGroup->setTitle(m_texts.entry(WeekdaysLabel));
    m_periodGroup->setTitle(m_texts.entry(PeriodsLabel));
    m_holidays->setText(m_texts.entry(HolidaysSwitch));
    m_yearLabel->setText(m_texts.entry(YearLabel));
    m_addPeriod->setText(m_texts.entry(AddPeriodCaption));
    m_removePeriod->setText(m_texts.entry(RemovePeriodCaption));
    m_autoSend->setText(m_texts.entry(AutoSendLabel));
    m_cancel->setText(m_texts.entry(CancelCaption));
    m_calendar->setTexts(m_texts);
    m_previousMonth->setToolTip(m_texts.entry(PreviousMonthHint));
    m_nextMonth->setToolTip(m_texts.entry(NextMonthHint));
    applyHeadings();
    fillHolidayList();
    showMonthName();
}

// On an error the controls, the encoding and the timer state stay as they were, because nothing is
// set before the file has been read.
Result<void> PlanForm::load()
{
    const auto loaded = PlanFile::load(FolderFiles(m_folder).plan());
    if (!loaded)
        return loaded.error();
    // Kept so that save() writes the file back in the encoding it was read in.
    m_encoding = loaded->encoding;
    // save() uses this to decide whether there is a timer to remove when automatic sending is off.
    m_timerInstalled = PlanTimer::status(m_folder).installed;
    showPlan(loaded->plan);
    return {};
}

void PlanForm::setToday(const QDate &today)
{
    m_today = today;
    m_shownMonth = QDate(today.year(), today.month(), 1);
    m_year->setValue(today.year());
    // Moved before showMonthName(), which compares the calendar's first day with the Monday of the
    // new m_today.
    m_calendar->setToday(today);
    showMonthName();
    fillHolidayList();
}

void PlanForm::showPlan(const WeekPlan &plan)
{
    // Without the blockers each cell set would refresh the calendar from a half-filled table.
    // addPeriod() has a blocker of its own, which on leaving restores the state it found, so the
    // period table stays blocked until this method ends.
    const QSignalBlocker weekdays(m_weekdays);
    const QSignalBlocker periods(m_periods);
    for (int day = 0; day < WeekPlan::kDaysInWeek; ++day)
        fillMapping(m_weekdays, day, 0, plan.weekdays.at(static_cast<std::size_t>(day)));
    fillMapping(m_weekdays, kHolidayRow, 0, plan.holiday);
    // Drops the old rows with their date pickers, so the plan replaces the periods shown and is
    // not added to them.
    m_periods->setRowCount(0);
    for (const PlanPeriod &period : plan.periods)
        addPeriod(period);
    m_holidays->setChecked(plan.holidays);
    m_autoSend->setChecked(plan.autoSend.has_value());
    // Set directly as well, because toggled stays silent when the box already has the wanted
    // state. A plan without a send time leaves the time in the field as it was.
    m_autoSendTime->setEnabled(plan.autoSend.has_value());
    if (plan.autoSend)
        m_autoSendTime->setTime(*plan.autoSend);
    refreshCalendar();
}

void PlanForm::addPeriod(const PlanPeriod &period)
{
    const int row = m_periods->rowCount();
    {
        // While the row is being built, a signal would have the controls read with the row's dates
        // still missing. The block ends before the refresh below, which reads the finished row.
        const QSignalBlocker blocker(m_periods);
        m_periods->insertRow(row);
        m_periods->setItem(row, kPeriodName, new QTableWidgetItem(period.name));
        for (const int column : {kPeriodFrom, kPeriodTo}) {
            QDateEdit *edit = newDateEdit(column == kPeriodFrom ? period.from : period.to);
            // A date picker is a widget over the cell and its changes emit no itemChanged, so each
            // one is connected by itself.
            connect(edit, &QDateEdit::dateChanged, this, &PlanForm::refreshCalendar);
            m_periods->setCellWidget(row, column, edit);
        }
        fillMapping(m_periods, row, kPeriodMapping, period.mapping);
    }
    // Makes the new row the current one, the row that the remove button acts on.
    m_periods->setCurrentCell(row, kPeriodName);
    refreshCalendar();
}

// Gives null for a row that has no date picker in that cell; readControls() relies on this.
QDateEdit *PlanForm::periodDate(int row, bool end) const
{
    return qobject_cast<QDateEdit *>(m_periods->cellWidget(row, end ? kPeriodTo : kPeriodFrom));
}

// Reads weekdays first, then the holiday row, then the periods from the top. One `problem` goes
// through all these calls, so it ends up naming the first wrong cell in that order.
WeekPlan PlanForm::readControls(QString &problem) const
{
    WeekPlan plan;
    for (int day = 0; day < WeekPlan::kDaysInWeek; ++day)
        plan.weekdays.at(static_cast<std::size_t>(day)) = readMapping(m_weekdays, day, 0, problem);
    plan.holiday = readMapping(m_weekdays, kHolidayRow, 0, problem);
    plan.holidays = m_holidays->isChecked();
    // An unchecked box leaves the plan without a send time, whatever the disabled field shows;
    // save() takes that as no timer wanted.
    if (m_autoSend->isChecked())
        plan.autoSend = m_autoSendTime->time();
    for (int row = 0; row < m_periods->rowCount(); ++row) {
        const QDateEdit *from = periodDate(row, false);
        const QDateEdit *to = periodDate(row, true);
        // A row is complete once addPeriod() has put its date pickers in.
        if (from == nullptr || to == nullptr)
            continue;
        const QTableWidgetItem *name = m_periods->item(row, kPeriodName);
        plan.periods.append(PlanPeriod {name != nullptr ? name->text().trimmed() : QString(), from->date(),
                                        to->date(), readMapping(m_periods, row, kPeriodMapping, problem)});
    }
    return plan;
}

Result<WeekPlan> PlanForm::planFromControls() const
{
    QString problem;
    WeekPlan plan = readControls(problem);
    // Tested before check(): a wrong cell has already been dropped from the plan, so the plan
    // alone would no longer show that something was mistyped.
    if (!problem.isEmpty())
        return Error {problem};
    if (auto checked = plan.check(); !checked)
        return checked.error();
    return plan;
}

void PlanForm::fillHolidayList()
{
    m_holidayList->clear();
    int widest = 0;
    for (const SlovakHolidays::Holiday &holiday : SlovakHolidays::inYear(m_year->value())) {
        const QString text = holiday.date.toString(kDateFormat) + QStringLiteral("  ") +
            PlanWording::holidayName(holiday.index, m_texts);
        m_holidayList->addItem(text);
        // Measured in the list's own font. With a widest text of 200, a frame of 1 and a scroll
        // bar of 15, the minimum width is 200 + 2 + 15 + 12 = 229.
        widest = std::max(widest, m_holidayList->fontMetrics().horizontalAdvance(text));
    }
    // Each name whole, beside the scroll bar.
    m_holidayList->setMinimumWidth(widest + 2 * m_holidayList->frameWidth() +
                                   m_holidayList->verticalScrollBar()->sizeHint().width() + kListPadding);
}

void PlanForm::refreshCalendar()
{
    // The calendar shows what the controls say as far as they can be read;
    // a wrong cell counts as empty until OK names it.
    QString ignored;
    m_calendar->setPlan(readControls(ignored));
}

// Works in the order plan, file, timer. A wrong plan or a failed write returns early, with the
// timer untouched and the input still on screen.
void PlanForm::save()
{
    const auto plan = planFromControls();
    if (!plan) {
        Prompts::showError(this, m_texts.entry(PlanSaveFailed) + u'\n' + plan.error().message);
        return;
    }
    if (auto written = PlanFile::write(FolderFiles(m_folder).plan(), *plan, m_encoding); !written) {
        Prompts::showError(this, m_texts.entry(PlanSaveFailed) + u'\n' + written.error().message);
        return;
    }
    // A note from an earlier save must not outlive this one.
    m_note.clear();
    // The plan is saved; a timer that cannot be set up is reported and the
    // window still closes, since the file says what the operator wanted.
    Result<PlanTimer::Outcome> timer = PlanTimer::Outcome {};
    // Runs on every save with a send time, even if a timer is already installed, so a changed time
    // reaches it. If neither branch applies, `timer` keeps the successful value it began with and
    // no error is shown.
    if (plan->autoSend)
        timer = PlanTimer::install(m_folder, m_cliPath, *plan->autoSend);
    else if (m_timerInstalled)
        timer = PlanTimer::remove(m_folder);
    if (!timer)
        Prompts::showError(this, m_texts.entry(TimerFailed) + u'\n' + timer.error().message);
    else if (plan->autoSend && !timer->managerTold)
        m_note = m_texts.entry(TimerAtNextLogin);
    accept();
}
