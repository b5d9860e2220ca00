/*
 * Shows one day's rings as a timeline for each hall, with the clocks that would ring otherwise
 * listed below, and prints or saves the day or its week. The constructor only builds the controls;
 * load reads the plan and the profiles, draws the day and starts the ledger's read. From then on a
 * change of date runs showDay, which refills the halls, m_dayRings and the flagged list. That list
 * is also refreshed when the ledger's read ends, so it can appear later than the timelines.
 */
#include "rings/ui/RingsForm.h"

#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "platform/FolderFiles.h"
#include "rings/ui/RingsPrint.h"
#include "texts/TextEntry.h"
#include "widgets/DayTimeline.h"
#include "widgets/FileDialogs.h"
#include "widgets/PlainText.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kDaysPerWeek = 7;
constexpr int kMinutesPerHour = 60;
constexpr int kFlaggedListHeight = 110;
} // namespace

// Members are initialised in the order the class declares them, so m_texts has to be declared
// before m_week, whose caption it supplies.
RingsForm::RingsForm(QString folder, const DeviceList &list, TextTable texts, QWidget *parent)
    : QDialog(parent), m_folder(std::move(folder)), m_list(list), m_texts(std::move(texts)),
      m_day(new QDateEdit(QDate::currentDate(), this)),
      m_week(new QCheckBox(m_texts.entry(RingsWeekCheck), this)), m_problem(new QLabel(this)),
      m_flagged(new QListWidget(this))
{
    setObjectName(QStringLiteral("RingsForm"));
    setWindowTitle(m_texts.entry(RingsCaption));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *dayLabel = new QLabel(m_texts.entry(RingsDayLabel), this);
    m_day->setObjectName(QStringLiteral("RingsDay"));
    m_day->setDisplayFormat(QStringLiteral("d. M. yyyy"));
    m_day->setCalendarPopup(true);
    dayLabel->setBuddy(m_day);
    m_week->setObjectName(QStringLiteral("RingsWeek"));
    auto *print = new QPushButton(m_texts.entry(RingsPrintButton), this);
    print->setObjectName(QStringLiteral("RingsPrint"));
    auto *pdf = new QPushButton(m_texts.entry(RingsPdfButton), this);
    pdf->setObjectName(QStringLiteral("RingsPdf"));
    top->addWidget(dayLabel);
    top->addWidget(m_day);
    top->addStretch();
    top->addWidget(m_week);
    top->addWidget(print);
    top->addWidget(pdf);
    layout->addLayout(top);

    m_problem->setObjectName(QStringLiteral("RingsProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("RingsHalls"));
    // showDay empties and refills this layout; the widgets it adds become children of the inner
    // widget.
    m_halls = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    // The stretch of 1 gives the halls the spare height, while the flagged list stays within its
    // maximum.
    layout->addWidget(scroll, 1);

    auto *flaggedLabel = new QLabel(m_texts.entry(RingsFlaggedLabel), this);
    m_flagged->setObjectName(QStringLiteral("RingsFlagged"));
    m_flagged->setMaximumHeight(kFlaggedListHeight);
    flaggedLabel->setBuddy(m_flagged);
    layout->addWidget(flaggedLabel);
    layout->addWidget(m_flagged);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    // The close button in the interface's words, as the history window's.
    buttons->button(QDialogButtonBox::Close)->setText(m_texts.entry(HistoryClose));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the day field shows the day; it neither prints nor closes.
    for (QPushButton *button : {print, pdf, buttons->button(QDialogButtonBox::Close)})
        button->setAutoDefault(false);
    // Connected after the day got its first date, so building the window draws nothing.
    connect(m_day, &QDateEdit::dateChanged, this, &RingsForm::showDay);
    connect(print, &QPushButton::clicked, this, &RingsForm::printRings);
    connect(pdf, &QPushButton::clicked, this, &RingsForm::savePdf);
    resize(760, 520); // NOLINT(cppcoreguidelines-avoid-magic-numbers,readability-magic-numbers): a first size
}

// A plan that cannot be loaded returns its error before anything is replaced, so the window keeps
// what it showed.
Result<void> RingsForm::load()
{
    const auto loaded = PlanFile::load(FolderFiles(m_folder).plan());
    if (!loaded)
        return loaded.error();
    m_plan = loaded->plan;
    m_profiles = FleetRings::readProfiles(m_texts, m_folder);
    // Without a value the flagged list says that the ledger is being read, which also keeps an
    // earlier load's holdings from being set against the new plan.
    m_held.reset();
    showDay(m_day->date());
    // The answer may come after another day has been picked; showFlagged takes the day from the
    // field at that moment, so the list still fits.
    HeldRings::readHeldApart(m_reads, m_folder, [this](const Result<HeldRings::Holdings> &held) {
        m_held = held;
        showFlagged();
    });
    return {};
}

QList<Ring> RingsForm::ringsOf(const QDate &first, int days) const
{
    const auto rings = FleetRings::of(m_list, m_plan, m_profiles, m_texts, first, days);
    return rings ? *rings : QList<Ring>();
}

QList<Ring> RingsForm::printedRings() const
{
    const QDate day = m_day->date();
    if (!m_week->isChecked())
        return m_dayRings;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this goes back to the week's Monday: a
    // Wednesday gives 1 - 3 = -2 days, a Sunday -6 and a Monday 0.
    return ringsOf(day.addDays(1 - day.dayOfWeek()), kDaysPerWeek);
}

void RingsForm::showDay(const QDate &date)
{
    if (m_day->date() != date)
        m_day->setDate(date); // shows it through dateChanged
    // The layout gives up the item but does not delete its widget, so both are deleted here. The
    // stretch at the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = m_halls->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto rings = FleetRings::of(m_list, m_plan, m_profiles, m_texts, date, 1);
    // On an error the message appears and the day's rings stay empty, so the halls below show the
    // line for no rings.
    m_problem->setVisible(!rings);
    m_problem->setText(rings ? QString() : rings.error().message);
    // The rings of the day itself: a break of the evening before that ends
    // after midnight belongs to that day's page.
    m_dayRings.clear();
    for (const Ring &ring : rings ? *rings : QList<Ring>()) {
        if (ring.date == date)
            m_dayRings.append(ring);
    }
    // Must follow the change of the day field above, because showFlagged reads the date from
    // there.
    showFlagged();
    const QStringList halls = RingsPrint::halls(m_dayRings);
    if (halls.isEmpty())
        m_halls->addWidget(new QLabel(m_texts.entry(RingsNone)));
    for (const QString &hall : halls) {
        QList<DayTimeline::Entry> entries;
        int clocks = 0;
        for (const Ring &ring : std::as_const(m_dayRings)) {
            if (!ring.clocksByDescription.contains(hall))
                continue;
            // The largest number at one ring, not the sum: 12 clocks that ring four times a day
            // count as 12, not 48.
            clocks = std::max(clocks, ring.clocksByDescription.value(hall));
            DayTimeline::Entry entry;
            entry.row = ring.rows.isEmpty() ? 0 : ring.rows.constFirst();
            // Minutes since midnight: 07:45 becomes 7 * 60 + 45 = 465.
            entry.minute = ring.time.hour() * kMinutesPerHour + ring.time.minute();
            entries.append(entry);
        }
        const QString name = hall.isEmpty() ? m_texts.entry(RingsNoHall) : hall;
        auto *label = new QLabel(m_texts.entry(RingsHallLine).arg(name).arg(clocks).arg(entries.size()));
        auto *timeline = new DayTimeline;
        timeline->setObjectName(QStringLiteral("RingsTimeline"));
        timeline->setEntries(entries);
        timeline->setToolTip(name);
        m_halls->addWidget(label);
        m_halls->addWidget(timeline);
    }
    // Takes up the height left over, so that a few halls stay together at the top.
    m_halls->addStretch();
}

void RingsForm::printRings()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RingsPrint::paint(printer, printedRings());
}

void RingsForm::savePdf()
{
    // The button's caption serves as the dialog's title, without its access key mark. The
    // suggested file name takes the chosen day, also when the whole week is saved.
    const QString path = FileDialogs::choose(
        this, FileDialogs::Purpose::Save, PlainText::withoutAccessKey(m_texts.entry(RingsPdfButton)),
        m_texts.entry(RingsPdfFilter),
        m_day->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    if (auto written = RingsPrint::writePdf(path, printedRings()); !written)
        Prompts::showError(this, written.error().message);
}

// m_held has three stages: no value while the ledger is being read, an error when the read failed,
// and the holdings. The first two each show a single line in place of the list.
void RingsForm::showFlagged()
{
    m_flagged->clear();
    if (!m_held) {
        m_flagged->addItem(m_texts.entry(RingsFlaggedReading));
        return;
    }
    if (!*m_held) {
        m_flagged->addItem(m_texts.entry(RingsFlaggedUnread).arg(m_held->error().message));
        return;
    }
    // Compares the chosen day alone, whether or not the week is ticked.
    const HeldRings found = HeldRings::of(m_list, m_plan, m_profiles, **m_held, m_texts, m_day->date(), 1);
    int unknown = 0;
    int nothing = 0;
    for (const HeldRings::Clock &clock : found.clocks) {
        switch (clock.state) {
        case HeldRings::State::Differs:
            // All five texts go in with one call, so a percent sign and digit inside a description
            // is not taken for a place to fill.
            m_flagged->addItem(
                m_texts.entry(RingsFlaggedLine)
                    .arg(clock.address,
                         clock.description.isEmpty() ? m_texts.entry(RingsNoHall) : clock.description,
                         clock.heldProfileName, clock.expectedProfileName, clock.firstDifference));
            break;
        case HeldRings::State::Unknown:
            ++unknown;
            break;
        case HeldRings::State::Nothing:
            ++nothing;
            break;
        case HeldRings::State::Same:
            break;
        }
    }
    // Checked before the line of totals is added: with no clock flagged, 3 unknown and 2 never
    // delivered to, the list shows both the line for none and the totals.
    if (m_flagged->count() == 0)
        m_flagged->addItem(m_texts.entry(RingsFlaggedNone));
    if (unknown > 0 || nothing > 0)
        m_flagged->addItem(m_texts.entry(RingsFlaggedOthers).arg(unknown).arg(nothing));
}
