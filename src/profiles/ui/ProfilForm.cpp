/*
 * Edits the numbered profiles behind one tab strip: a single set of controls serves all tabs, and
 * each switch writes the profile that was shown and then loads the next. Data runs from the file
 * through a Profile into the controls and back the same way, so the controls are the only working
 * copy. Changes in the schedule or siren fields redraw the timeline, the warnings and the siren
 * pictures at once, with flags holding that back while a profile is filled in. The program folder
 * has to be set before anything is loaded or saved, and the text table before the texts are
 * applied.
 */
#include "profiles/ui/ProfilForm.h"

#include "platform/PlatformMessages.h"
#include "profiles/Profile.h"
#include "profiles/ProfileCheck.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileWording.h"
#include "profiles/TimeZones.h"
#include "profiles/ui/CasForm.h"
#include "profiles/ui/SpinEdit.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/DayTimeline.h"
#include "widgets/Prompts.h"
#include "widgets/SirenStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int kClientHeight = TProfilForm::kControlsHeight + TProfilForm::kOverviewHeight;

// The overview under the controls, as wide as the groups above it.
constexpr int kOverviewLeft = 16;
// Ends at 16 + 531 = 547, the same right edge as the right-hand groups (242 + 305).
constexpr int kOverviewWidth = 531;
constexpr int kTimelineTop = TProfilForm::kControlsHeight - 5;
constexpr int kTimelineHeight = 70; // with its legend
// Everything in the overview hangs off kControlsHeight. The warning row ends at -5 + 70 + 2 + 22 =
// 89 pixels below it, so kOverviewHeight has to be at least that, or the row is cut off.
constexpr int kWarningTop = kTimelineTop + kTimelineHeight + 2;
constexpr int kWarningHeight = 22;
constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr int kListButtonWidth = 130;
constexpr QSize kWarningListSize(520, 240);
const QString kWarningSeparator = QStringLiteral("  \u2022  ");

// The schedule grid: a header row and a label column around the 20 rows.
constexpr int kGridColumns = 4;
// Counts the header as row 0, so a row number here is one more than the QTableWidget row: schedule
// row 1 is widget row 0. The widget itself is created with kGridRows - 1 rows.
constexpr int kGridRows = Profile::kScheduleRows + 1;
constexpr int kTimeColumn = 1;
constexpr int kLengthColumn = 2;
constexpr int kKindColumn = 3;
// The widths add up to 199 in a grid 201 pixels wide, so a wider column would push the last one
// out of view.
constexpr std::array<int, kGridColumns> kColumnWidths {25, 62, 50, 62};
constexpr int kRowHeight = 20;

// What an empty schedule slot holds.
const QString kEmptyTime = QLatin1String(ScheduleRow::kEmptyTime);
const QString kNoLength = QLatin1String(ScheduleRow::kEmptyLength);
const QString kNoKind = QLatin1String(ScheduleRow::kEmptyKind);

// The siren matrix inside its group: three columns of five fields.
constexpr int kSirenRows = Profile::kSirenDurations;
// The columns stand 70 pixels apart. A header or total is 39 + 2 * 14 = 67 wide, so neighbours
// keep a gap of 3.
constexpr std::array<int, Profile::kSirenPatterns> kSirenColumnLeft {63, 133, 203};
constexpr std::array<int, kSirenRows> kSirenRowTop {65, 100, 135, 170, 205};
constexpr int kSirenFieldWidth = 39;
constexpr int kSirenFieldHeight = 22;
// Each pattern's picture runs down the left of its column, beside the
// fields it draws; its total length stands under the column.
constexpr int kStripWidth = 5;
constexpr int kStripGap = 2;
constexpr int kTotalTop = 229;
constexpr int kTotalHeight = 14;
constexpr int kTotalOverhang = 14; // the total is as wide as the column's header
constexpr int kTenthsPerSecond = 10;
constexpr int kMinutesPerHour = 60;

QString invalidTime(const QString &text)
{
    return QStringLiteral("'%1' is not a valid time").arg(text);
}

// A time cell as the operator or a hand-edited file left it: hours and
// minutes, seconds allowed.
QTime readTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    QTime time = QTime::fromString(trimmed, QStringLiteral("H:m"));
    if (!time.isValid())
        time = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
    return time;
}

// The schedule grid hands double clicks and keys to the editor after the
// grid itself has seen them, so a double click acts on the cell it selected;
// Enter on a cell acts as a double click on it.
class ScheduleGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

    std::function<void()> onDoubleClick;
    std::function<void(int key)> onKeyDown;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The base class moves the current cell, which records the selection the hook reads.
        // Called the other way round, the hook would act on the cell selected before.
        QTableWidget::mouseDoubleClickEvent(event);
        if (onDoubleClick)
            onDoubleClick();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Runs before the base class, so the key acts on the cell that is current now, not on one
        // the key might move to.
        if (onKeyDown)
            onKeyDown(event->key());
        // Enter is the keyboard's double click: the cells are never edited
        // in place, and no button of the editor is its default.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onDoubleClick) {
            // Accepted and not passed on, so that Enter does not travel up to the dialog as well.
            event->accept();
            onDoubleClick();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

} // namespace

// The built-in texts stand in until applyTexts() replaces them. The build methods run first, the
// signals are connected next, and the default profile is shown last, because showing it refreshes
// the timeline, the warning line and the siren pictures, which must all exist by then.
TProfilForm::TProfilForm(QWidget *parent)
    : FixedDialog(parent), m_page(new QFrame(this)), m_tabControl(new QTabBar(this)),
      m_groupBox1(new QGroupBox(TextTable::builtIn().entry(ScheduleGroup), this)),
      m_stringGrid1(new ScheduleGrid(kGridRows - 1, kGridColumns, m_groupBox1)),
      m_groupBox2(new QGroupBox(QStringLiteral("Sound Alarm (Siren) Settings:"), this)),
      m_label6(new QLabel(TextTable::builtIn().entry(BreakStartLabel), m_groupBox2)),
      m_label7(new QLabel(TextTable::builtIn().entry(BreakEndLabel), m_groupBox2)),
      m_label8(new QLabel(TextTable::builtIn().entry(ShiftChangeLabel), m_groupBox2)),
      m_label10(new QLabel(TextTable::builtIn().entry(VolumeLabel), m_groupBox2)),
      m_groupBox3(new QGroupBox(QStringLiteral("Brightness Settings:"), this)),
      m_label9(new QLabel(QStringLiteral("Jasová krivka = "), m_groupBox3)),
      m_trackBar(new QSlider(Qt::Horizontal, m_groupBox3)),
      m_groupBox4(new QGroupBox(QStringLiteral("Synchronization Settings:"), this)),
      m_casServerLabel(new QLabel(QStringLiteral("Time Server:"), m_groupBox4)),
      m_casServer(new QLineEdit(m_groupBox4)), m_checkBox(new QCheckBox(QStringLiteral("DST"), m_groupBox4)),
      m_label5(new QLabel(QStringLiteral("Time Zones:"), m_groupBox4)),
      m_comboBox(new QComboBox(m_groupBox4)),
      m_button1(new QPushButton(TextTable::builtIn().entry(NewProfileCaption), this)),
      m_button6(new QPushButton(TextTable::builtIn().entry(CancelCaption), this)),
      m_button5(new QPushButton(QStringLiteral("OK"), this)), m_timeline(new DayTimeline(this)),
      m_warningIcon(new QLabel(this)), m_warningLine(new QLabel(this)),
      m_warningListButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("ProfilForm"));
    setWindowTitle(QStringLiteral("Profile"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kClientWidth, kClientHeight);

    // The tab strip on top of one page that carries the shared controls.
    m_tabControl->setObjectName(QStringLiteral("TabControl"));
    m_tabControl->setDrawBase(false);
    m_tabControl->setExpanding(false);
    m_tabControl->setUsesScrollButtons(true);
    // Ten tabs side by side, as narrow as their names allow.
    m_tabControl->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    for (int k = 1; k <= kTabCount; ++k)
        m_tabControl->addTab(QStringLiteral("Profil %1").arg(k));
    // Read after the tabs and their style sheet are in place, since both decide the height.
    const int tabHeight = m_tabControl->sizeHint().height();
    m_tabControl->setGeometry(4, 4, kClientWidth - 8, tabHeight);
    m_page->setObjectName(QStringLiteral("TabSheet"));
    m_page->setFrameShape(QFrame::StyledPanel);
    // Starts one pixel under the tabs' lower edge so that the two join, and ends 4 pixels above
    // the bottom of the dialog: (4 + h - 1) + (H - h - 7) = H - 4.
    m_page->setGeometry(4, 4 + tabHeight - 1, kClientWidth - 8, kClientHeight - tabHeight - 7);
    // The groups and buttons are the page's siblings, not its children, so it has to lie below
    // them or it would cover them.
    m_page->lower();

    buildSchedule();
    buildSiren();
    buildBrightness();
    buildSynchronisation();
    // Has to come after buildSchedule() and buildSiren(): it connects to the grid and to the siren
    // fields they create.
    buildOverview();

    const auto placeButton = [](QPushButton *button, const char *name, int left) {
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 535, 55, 25);
        // No default button: Enter must not close the editor.
        button->setAutoDefault(false);
        button->setDefault(false);
    };
    placeButton(m_button1, "Button1", 258);
    placeButton(m_button6, "Button6", 375);
    placeButton(m_button5, "Button5", 457);

    // Connected after the tabs were added, because adding the first one already changes the
    // current tab.
    connect(m_tabControl, &QTabBar::currentChanged, this, &TProfilForm::TabControlChange);
    connect(m_button1, &QPushButton::clicked, this, &TProfilForm::Button1Click);
    connect(m_button5, &QPushButton::clicked, this, &TProfilForm::Button5Click);
    // Drops only the edits of the tab on show; those of tabs left earlier were written when they
    // were left.
    connect(m_button6, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_trackBar, &QSlider::valueChanged, this, &TProfilForm::TrackBarChange);

    showProfile(Profile::defaults());
    setHeaders();
}

// Lays out the timeline and the warning row, which starts hidden, and then ties the grid and the
// siren fields to their refreshes. The two refreshes are separate, since siren values do not
// affect the schedule's picture.
void TProfilForm::buildOverview()
{
    m_timeline->setObjectName(QStringLiteral("Timeline"));
    m_timeline->setGeometry(kOverviewLeft, kTimelineTop, kOverviewWidth, kTimelineHeight);
    m_warningIcon->setObjectName(QStringLiteral("WarningIcon"));
    // Centred in the row: (22 - 16) / 2 = 3 pixels down.
    m_warningIcon->setGeometry(kOverviewLeft, kWarningTop + (kWarningHeight - kIconSize) / 2, kIconSize,
                               kIconSize);
    m_warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize));
    m_warningIcon->hide();
    m_warningLine->setObjectName(QStringLiteral("WarningLine"));
    const int textLeft = kOverviewLeft + kIconSize + kIconGap;
    const int buttonLeft = kOverviewLeft + kOverviewWidth - kListButtonWidth;
    // Takes what the icon and the button leave: from 16 + 16 + 4 = 36 to 417 - 4, which is 377
    // pixels. refreshSchedule() shortens the text to this width.
    m_warningLine->setGeometry(textLeft, kWarningTop, buttonLeft - kIconGap - textLeft, kWarningHeight);
    m_warningLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_warningListButton->setObjectName(QStringLiteral("WarningListButton"));
    m_warningListButton->setGeometry(buttonLeft, kWarningTop, kListButtonWidth, kWarningHeight);
    m_warningListButton->setAutoDefault(false);
    m_warningListButton->hide();
    connect(m_warningListButton, &QPushButton::clicked, this, &TProfilForm::showWarningList);

    connect(m_stringGrid1, &QTableWidget::itemChanged, this, [this] {
        // Cell writes emit this signal one by one. While showProfile() fills the grid, a refresh
        // would see half of one profile and half of another, so it waits for the single refresh at
        // the end.
        if (!m_showingProfile)
            refreshSchedule();
    });
    for (SpinEdit *field : m_siren) {
        connect(field, &QSpinBox::valueChanged, this, [this] {
            if (!m_showingProfile)
                refreshSiren();
        });
    }
}

// Every cell gets its item here, once; afterwards only texts change. cell() and setCell() rely on
// that, and so does the refresh, which listens for item changes.
void TProfilForm::buildSchedule()
{
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox1->setGeometry(16, 32, 209, 528);

    QTableWidget *grid = m_stringGrid1;
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->setGeometry(4, 18, 201, 506);
    // Row 0 is the horizontal header; column 0 is a column of inert cells, so
    // that the row labels stay part of the profile and columns keep VCL numbers.
    grid->verticalHeader()->hide();
    // Fixed row heights keep the operator from resizing rows; the columns below can still be
    // dragged.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setFixedHeight(kRowHeight + 1);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < kGridColumns; ++column) {
        grid->setColumnWidth(column, kColumnWidths[column]);
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem());
    }
    grid->setShowGrid(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setWordWrap(false);
    // Tab moves on to the next control instead of walking through the cells.
    grid->setTabKeyNavigation(false);

    const QPalette palette = grid->palette();
    for (int row = 0; row < kGridRows - 1; ++row) {
        auto *label = new QTableWidgetItem();
        // Inert like a fixed VCL column: it cannot become the selected cell.
        label->setFlags(Qt::NoItemFlags);
        // An item without flags would be drawn in the greyed colours of a disabled one; the active
        // button colours make the column look like a header.
        label->setForeground(palette.brush(QPalette::Active, QPalette::ButtonText));
        label->setBackground(palette.brush(QPalette::Active, QPalette::Button));
        grid->setItem(row, 0, label);
        for (int column = 1; column < kGridColumns; ++column) {
            auto *item = new QTableWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(row, column, item);
        }
    }

    // The grid's current cell starts where a VCL grid's does, but that is not
    // a selection by the operator: the stored selected cell stays 0, 0.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(0, kTimeColumn),
                                            QItemSelectionModel::NoUpdate);
    m_recordSelection = true;
    // Qt reports -1 when there is no current cell, which is skipped. The row is shifted by one
    // because row 0 is the header in the editor's own numbering. Connected after the initial cell
    // was set, so that this does not count as a selection.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (m_recordSelection && row >= 0 && column >= 0)
            StringGrid1SelectCell(column, row + 1);
    });
    // A click on the cell that is already current selects it too.
    connect(grid, &QTableWidget::cellPressed, this,
            [this](int row, int column) { StringGrid1SelectCell(column, row + 1); });
    // Holds because the constructor creates this very grid as a ScheduleGrid; a plain QTableWidget
    // there would make the cast invalid.
    auto *schedule = static_cast<ScheduleGrid *>(grid);
    schedule->onDoubleClick = [this] {
        StringGrid1DblClick();
    };
    schedule->onKeyDown = [this](int key) {
        StringGrid1KeyDown(key);
    };
}

// Creates the fifteen duration fields, a picture and a total for each column, and the volume
// field. Only the widgets are placed here; the pictures and totals get their content from
// refreshSiren().
void TProfilForm::buildSiren()
{
    m_groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    m_groupBox2->setGeometry(242, 32, 305, 273);

    const std::array<QLabel *, 3> headers {m_label6, m_label7, m_label8};
    const std::array<const char *, 3> headerNames {"Label6", "Label7", "Label8"};
    for (std::size_t column = 0; column < headers.size(); ++column) {
        QLabel *header = headers[column];
        header->setObjectName(QString::fromLatin1(headerNames[column]));
        header->setWordWrap(true);
        header->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        header->setGeometry(kSirenColumnLeft[column] - 14, 20, kSirenFieldWidth + 28, 42);
    }

    for (int row = 0; row < kSirenRows; ++row) {
        const int top = kSirenRowTop[row];
        // The durations alternate, starting and ending with sound: rows 0, 2 and 4 are ON, rows 1
        // and 3 are OFF.
        auto *caption = new QLabel(row % 2 == 0 ? QStringLiteral("ON") : QStringLiteral("OFF"), m_groupBox2);
        caption->setGeometry(16, top, 40, kSirenFieldHeight);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *unit = new QLabel(QStringLiteral(" x 0.1s"), m_groupBox2);
        unit->setGeometry(kSirenColumnLeft[2] + kSirenFieldWidth + 4, top, 52, kSirenFieldHeight);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // CSpinEdit1 … CSpinEdit5 run down the first column, 6 … 10 the second,
    // 11 … 15 the third: the order of the profile file.
    for (int index = 0; index < kSirenFieldCount; ++index) {
        auto *field = new SpinEdit(0, Profile::kDurationMax, m_groupBox2);
        field->setObjectName(QStringLiteral("CSpinEdit%1").arg(index + 1));
        field->setGeometry(kSirenColumnLeft[index / kSirenRows], kSirenRowTop[index % kSirenRows],
                           kSirenFieldWidth, kSirenFieldHeight);
        m_siren[index] = field;
    }
    for (int pattern = 0; pattern < kSirenPatterns; ++pattern) {
        const int left = kSirenColumnLeft.at(pattern);
        auto *strip = new SirenStrip(Qt::Vertical, m_groupBox2);
        strip->setObjectName(QStringLiteral("SirenStrip%1").arg(pattern + 1));
        // The strip reaches from the top of the first field to the bottom of the last: 205 + 22 -
        // 65 = 162 pixels.
        strip->setGeometry(left - kStripGap - kStripWidth, kSirenRowTop.front(), kStripWidth,
                           kSirenRowTop.back() + kSirenFieldHeight - kSirenRowTop.front());
        // Each duration's bar beside its own field.
        QList<int> bands;
        // Offsets are relative to the strip's own top, giving 0, 35, 70, 105 and 140.
        for (int top : kSirenRowTop)
            bands << top - kSirenRowTop.front();
        strip->setBands(bands, kSirenFieldHeight);
        m_sirenStrips.at(pattern) = strip;
        auto *total = new QLabel(m_groupBox2);
        total->setObjectName(QStringLiteral("SirenTotal%1").arg(pattern + 1));
        total->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Ends at 229 + 14 = 243, one pixel above the volume field, so there is no room for a
        // second line.
        total->setGeometry(left - kTotalOverhang, kTotalTop, kSirenFieldWidth + 2 * kTotalOverhang,
                           kTotalHeight);
        m_sirenTotals.at(pattern) = total;
    }

    m_volume = new SpinEdit(0, Profile::kVolumeMax, m_groupBox2);
    m_volume->setObjectName(QStringLiteral("CSpinEdit16"));
    m_volume->setGeometry(133, 244, kSirenFieldWidth, kSirenFieldHeight);
    m_label10->setObjectName(QStringLiteral("Label10"));
    m_label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label10->setGeometry(8, 244, 119, kSirenFieldHeight);
}

void TProfilForm::buildBrightness()
{
    m_groupBox3->setObjectName(QStringLiteral("GroupBox3"));
    m_groupBox3->setGeometry(242, 311, 305, 73);
    m_label9->setObjectName(QStringLiteral("Label9"));
    m_label9->setGeometry(16, 18, 273, 16);
    m_trackBar->setObjectName(QStringLiteral("TrackBar"));
    m_trackBar->setRange(0, Profile::kBrightnessMax);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    m_trackBar->setTickInterval(10);
    m_trackBar->setPageStep(10);
    m_trackBar->setGeometry(16, 36, 273, 30);
}

void TProfilForm::buildSynchronisation()
{
    m_groupBox4->setObjectName(QStringLiteral("GroupBox4"));
    m_groupBox4->setGeometry(242, 390, 305, 128);
    m_casServerLabel->setObjectName(QStringLiteral("CasServerLabel"));
    m_casServerLabel->setGeometry(16, 18, 137, 16);
    m_casServer->setObjectName(QStringLiteral("CasServer"));
    m_casServer->setGeometry(16, 35, 137, 21);
    m_casServerLabel->setBuddy(m_casServer);
    m_checkBox->setObjectName(QStringLiteral("CheckBox"));
    m_checkBox->setGeometry(176, 37, 113, 17);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setGeometry(16, 66, 273, 16);
    m_comboBox->setObjectName(QStringLiteral("ComboBox"));
    m_comboBox->setEditable(false);
    // Filled before the first showProfile(), which checks the zone index against the number of
    // items. The profile stores the position in this list, so the order of the items decides what
    // a stored index means.
    m_comboBox->addItems(TimeZones::items());
    m_comboBox->setMaxVisibleItems(20);
    m_comboBox->setGeometry(16, 83, 273, 21);
    m_label5->setBuddy(m_comboBox);
}

// Keeps the pointer only, so the table has to outlive its use here. Nothing on screen changes
// until applyTexts() is called; a null pointer brings back the fallback table.
void TProfilForm::setTextTable(const TextTable *texts)
{
    m_texts = texts;
}

void TProfilForm::setProgramFolder(const QString &folder)
{
    m_folder = folder;
}

// Without this dialog, a double click on a time does nothing.
void TProfilForm::setCasForm(TCasForm *form)
{
    m_casForm = form;
}

// Rebuilds the tab names and goes back to the first tab without loading it. m_shownTab is left as
// it was and is only set again by FormShow(), so this belongs before the editor is opened, not
// while a profile is being edited.
void TProfilForm::applyTexts()
{
    // Removing and adding tabs changes the current one several times; without the flag each change
    // would save and load a profile.
    m_quietTabs = true;
    while (m_tabControl->count() > 0)
        m_tabControl->removeTab(0);
    for (int k = 1; k <= kTabCount; ++k)
        m_tabControl->addTab(table().profileName(k));
    m_tabControl->setCurrentIndex(0);
    m_quietTabs = false;

    m_groupBox1->setTitle(entry(TextEntry::ScheduleGroup));
    m_groupBox2->setTitle(entry(TextEntry::SirenGroup));
    m_label6->setText(entry(TextEntry::BreakStartLabel));
    m_label7->setText(entry(TextEntry::BreakEndLabel));
    m_label8->setText(entry(TextEntry::ShiftChangeLabel));
    m_label10->setText(entry(TextEntry::VolumeLabel));
    m_casServerLabel->setText(entry(TextEntry::TimeServerLabel));
    m_checkBox->setText(entry(TextEntry::DaylightSavingCheckBox));
    m_button1->setText(entry(TextEntry::NewProfileCaption));
    m_button6->setText(entry(TextEntry::CancelCaption));
    m_groupBox3->setTitle(entry(TextEntry::BrightnessGroup));
    m_groupBox4->setTitle(entry(TextEntry::SynchronisationGroup));
    m_warningListButton->setText(entry(TextEntry::WarningListCaption));
    // The list window exists only once it has been asked for; until then there is no title to
    // change.
    if (m_warningList)
        m_warningList->setWindowTitle(entry(TextEntry::WarningListTitle));
    // Sized first and then filled by position, so each text lands at the index the timeline
    // expects, whatever the order of these lines.
    QStringList legend(DayTimeline::LegendCount);
    legend[DayTimeline::LegendBreak] = entry(TextEntry::BreakKind);
    legend[DayTimeline::LegendBreakEnd] = entry(TextEntry::BreakEndLabel);
    legend[DayTimeline::LegendShiftChange] = entry(TextEntry::ShiftChangeKind);
    legend[DayTimeline::LegendUnreadable] = entry(TextEntry::LegendUnreadableTime);
    legend[DayTimeline::LegendWarning] = entry(TextEntry::LegendWarning);
    m_timeline->setLegend(legend);
    TrackBarChange();
    // The warnings, their count and the siren totals are worded from the text table, so they have
    // to be made again in the new language.
    refreshSchedule();
    refreshSiren();
}

Result<void> TProfilForm::createProfiles()
{
    return ProfileFile::ensureAll(m_folder);
}

// Only selects the tab; reading its file is left to FormShow(). Returns the dialog's result code.
int TProfilForm::openOn(int tab)
{
    setCurrentTab(tab);
    return exec();
}

// Moves the tab strip without the save and load that a click brings. TabControlChange() also uses
// it to go back after a failed save.
void TProfilForm::setCurrentTab(int tab)
{
    m_quietTabs = true;
    m_tabControl->setCurrentIndex(tab);
    m_quietTabs = false;
}

int TProfilForm::currentTab() const
{
    return m_tabControl->currentIndex();
}

QString TProfilForm::currentProfileName() const
{
    return m_tabControl->tabText(currentTab());
}

// Takes a position counted from 0. The controls are filled even when an error is returned, so the
// caller reports the error but need not restore anything.
Result<void> TProfilForm::LoadProfile(int position)
{
    if (position < 0 || position >= kTabCount)
        return Error {PlatformMessages::listIndexOutOfBounds(position)};
    // Read over the default profile, not over what the controls showed: a
    // later save must never give this profile another profile's values.
    const auto outcome = ProfileFile::read(profilePath(position), Profile::defaults());
    // Set before showProfile(), whose refresh adds these findings to the warnings. If the read
    // gave no lines the list is emptied, so the previous profile's findings do not linger.
    m_fileWarnings = outcome.lines ? ProfileCheck::lines(*outcome.lines) : QList<Finding>();
    showProfile(outcome.profile);
    if (outcome.error)
        return *outcome.error;
    return {};
}

// Writes what the controls show to the file of the given position, which need not be the current
// tab: during a tab change it is the one being left. After a failure the findings from the file
// stay, since the file was not replaced.
Result<void> TProfilForm::SaveProfile(int position)
{
    if (position < 0 || position >= kTabCount)
        return Error {PlatformMessages::listIndexOutOfBounds(position)};
    auto written = ProfileFile::write(profilePath(position), profileFromControls());
    if (written) {
        // The file now says exactly what the controls show.
        m_fileWarnings.clear();
        refreshSchedule();
    }
    return written;
}

// Column and row are in the editor's numbering, with the header as row 0. Anything outside the
// grid gives an empty string.
QString TProfilForm::cell(int column, int row) const
{
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows)
        return {};
    const QTableWidgetItem *item =
        row == 0 ? m_stringGrid1->horizontalHeaderItem(column) : m_stringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

void TProfilForm::setCell(int column, int row, const QString &text)
{
    QTableWidgetItem *item =
        row == 0 ? m_stringGrid1->horizontalHeaderItem(column) : m_stringGrid1->item(row - 1, column);
    // QTableWidget gives a null item for a position outside the table, so such a write is dropped.
    // A changed text in a schedule row sets off a refresh, unless showProfile() is running.
    if (item)
        item->setText(text);
}

void TProfilForm::setHeaders()
{
    for (int column = kTimeColumn; column <= kKindColumn; ++column)
        setCell(column, 0, entry(TextEntry::ScheduleTimeHeading + column - kTimeColumn));
}

// Puts a whole profile into the controls and refreshes once at the end. It neither reads nor
// writes a file and leaves m_fileWarnings alone, so a caller that loads a file sets those first.
void TProfilForm::showProfile(const Profile &profile)
{
    m_showingProfile = true;
    for (int row = 1; row <= Profile::kScheduleRows; ++row) {
        const ScheduleRow &slot = profile.schedule[row - 1];
        setCell(0, row, slot.label);
        setCell(kTimeColumn, row, slot.time);
        setCell(kLengthColumn, row, slot.length);
        setCell(kKindColumn, row, slot.kind);
    }
    // The slider keeps to its range: a value outside 0 to kBrightnessMax is clamped, and the
    // clamped value is what a later save reads.
    m_trackBar->setValue(profile.brightness);
    for (int index = 0; index < kSirenFieldCount; ++index)
        m_siren[index]->setValue(profile.siren[index]);
    m_volume->setValue(profile.volume);
    m_casServer->setText(profile.timeServer);
    m_checkBox->setChecked(profile.daylightSaving);
    const bool known = profile.zoneIndex >= 0 && profile.zoneIndex < m_comboBox->count();
    // An index outside the list leaves the box without a selection, and profileFromControls() then
    // reads it back as -1.
    m_comboBox->setCurrentIndex(known ? profile.zoneIndex : -1);
    // Cleared before the refreshes below, so that later edits by the operator are followed again.
    m_showingProfile = false;
    refreshSchedule();
    refreshSiren();
}

QList<Finding> TProfilForm::warnings() const
{
    return warningsFor(profileFromControls());
}

QList<Finding> TProfilForm::warningsFor(const Profile &profile) const
{
    // The schedule's findings are worked out afresh each time, while those from the file stay
    // until the next load or save. This order is also the order in the warning line and the list.
    return ProfileCheck::schedule(profile.schedule) + m_fileWarnings;
}

// Works out the findings, marks their rows on the timeline and spreads the texts over the warning
// line, its tooltip and the list window. Runs after each schedule change, so it must not write to
// the grid, or it would call itself through itemChanged.
void TProfilForm::refreshSchedule()
{
    // Read from the controls once for both the warnings and the timeline.
    const Profile profile = profileFromControls();
    const QList<Finding> found = warningsFor(profile);
    QSet<int> marked;
    QStringList texts;
    for (const Finding &finding : found) {
        for (int row : finding.rows)
            marked.insert(row);
        texts << finding.text(table());
    }

    QList<DayTimeline::Entry> entries;
    const QList<ProfileCheck::DayEntry> dayEntries = ProfileCheck::dayEntries(profile.schedule);
    for (int row = 1; row <= Profile::kScheduleRows; ++row) {
        const auto taken =
            std::find_if(dayEntries.cbegin(), dayEntries.cend(),
                         [row](const ProfileCheck::DayEntry &entry) { return entry.row == row; });
        // Rows found among the day entries are drawn with their own minute and length. The rest
        // fall through to the looser reading below.
        if (taken != dayEntries.cend()) {
            entries << DayTimeline::Entry {row, taken->minute, taken->length, marked.contains(row)};
            continue;
        }
        // A time the clock cannot read is shown where the editor reads it,
        // marked as such: the clock will not sound there.
        const ScheduleRow &slot = profile.schedule.at(row - 1);
        const QTime shown = readTime(slot.time);
        // Empty slots and texts that readTime() cannot read get no mark on the timeline. A time
        // read as 7:45 lands at 7 * 60 + 45 = 465; seconds are dropped and the length is 0,
        // because only the moment is known.
        if (slot.time != kEmptyTime && shown.isValid()) {
            entries << DayTimeline::Entry {row, shown.hour() * kMinutesPerHour + shown.minute(), 0,
                                           marked.contains(row), true};
        }
    }
    m_timeline->setEntries(entries);

    // Kept for showWarningList(), which may create its window long after this refresh.
    m_warningTexts = texts;
    m_warningIcon->setVisible(!texts.isEmpty());
    m_warningListButton->setVisible(!texts.isEmpty());
    // The count first: a long warning would hide how many there are.
    const QString line = texts.isEmpty() ? QString()
                                         : entry(TextEntry::WarningCount).arg(texts.size()) +
            kWarningSeparator + texts.join(kWarningSeparator);
    // Cut to the label's width; the tooltip below carries every text in full, one to a line.
    m_warningLine->setText(
        m_warningLine->fontMetrics().elidedText(line, Qt::ElideRight, m_warningLine->width()));
    m_warningLine->setToolTip(texts.join(QLatin1Char('\n')));
    // Null until the list is first opened; from then on it is kept up to date even while closed.
    if (m_warningListView) {
        m_warningListView->clear();
        m_warningListView->addItems(texts);
    }
}

void TProfilForm::showWarningList()
{
    // Created on first use and then reused, so its size and place survive closing. The editor is
    // its parent, which deletes it and lets it take input while the editor itself is modal.
    if (!m_warningList) {
        m_warningList = new QDialog(this);
        m_warningList->setObjectName(QStringLiteral("WarningList"));
        m_warningList->setWindowTitle(entry(TextEntry::WarningListTitle));
        m_warningList->resize(kWarningListSize);
        m_warningListView = new QListWidget(m_warningList);
        m_warningListView->setObjectName(QStringLiteral("WarningListView"));
        m_warningListView->setWordWrap(true);
        m_warningListView->setAlternatingRowColors(true);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_warningList);
        // The Close button has the reject role, so it arrives as rejected, not accepted.
        connect(buttons, &QDialogButtonBox::rejected, m_warningList, &QDialog::reject);
        auto *layout = new QVBoxLayout(m_warningList);
        layout->addWidget(m_warningListView);
        layout->addWidget(buttons);
    }
    // Needed for a new window, which missed all earlier refreshes; for an existing one it repeats
    // the same texts.
    m_warningListView->clear();
    m_warningListView->addItems(m_warningTexts);
    // Beside the editor, not in its way: the list follows each edit.
    m_warningList->show();
    m_warningList->raise();
    m_warningList->activateWindow();
}

// Goes over the patterns twice, because the common scale is known only after the longest duration
// of all of them has been found.
void TProfilForm::refreshSiren()
{
    int longest = 0;
    for (int pattern = 0; pattern < kSirenPatterns; ++pattern) {
        QList<int> durations;
        // Pattern 1, field 2 is index 1 * 5 + 2 = 7, matching the layout in buildSiren().
        for (int field = 0; field < ProfileWording::kSirenDurations; ++field)
            durations << m_siren.at(pattern * ProfileWording::kSirenDurations + field)->value();
        m_sirenStrips.at(pattern)->setDurations(durations);
        longest = std::max(longest, *std::max_element(durations.cbegin(), durations.cend()));
    }
    // One scale for all fifteen bars, so that they compare; the seconds in
    // the text table's format (a decimal comma in Slovak).
    const QString format = entry(TextEntry::SecondsFormat);
    for (int pattern = 0; pattern < kSirenPatterns; ++pattern) {
        SirenStrip *strip = m_sirenStrips.at(pattern);
        strip->setScale(longest);
        const int total = strip->total();
        // The format takes whole seconds first and tenths second: a total of 27 tenths is passed
        // as 27 / 10 = 2 and 27 % 10 = 7. Integer arithmetic leaves the decimal sign to the text
        // table.
        m_sirenTotals.at(pattern)->setText(
            format.arg(total / kTenthsPerSecond).arg(total % kTenthsPerSecond));
    }
}

// The counterpart of showProfile(); a value added to one has to be added to the other, or a save
// would write its default. Cell texts are taken as they stand, without checking them, so an
// unreadable time survives a save request unchanged up to ProfileFile::write().
Profile TProfilForm::profileFromControls() const
{
    Profile profile = Profile::defaults();
    for (int row = 1; row <= Profile::kScheduleRows; ++row) {
        ScheduleRow &slot = profile.schedule[row - 1];
        slot.label = cell(0, row);
        slot.time = cell(kTimeColumn, row);
        slot.length = cell(kLengthColumn, row);
        slot.kind = cell(kKindColumn, row);
    }
    profile.brightness = m_trackBar->value();
    for (int index = 0; index < kSirenFieldCount; ++index)
        profile.siren[index] = m_siren[index]->value();
    profile.volume = m_volume->value();
    profile.timeServer = m_casServer->text();
    profile.daylightSaving = m_checkBox->isChecked();
    profile.zoneIndex = m_comboBox->currentIndex();
    return profile;
}

const TextTable &TProfilForm::table() const
{
    // Before the main window gives its table: the texts of a folder without
    // a text file.
    static const TextTable noFile;
    return m_texts ? *m_texts : noFile;
}

QString TProfilForm::entry(int k) const
{
    return table().entry(k);
}

QString TProfilForm::profilePath(int position) const
{
    // Tabs count from 0 and profile files from 1, so the first tab belongs to profile 1.
    return FolderFiles(m_folder).profile(position + 1);
}

// Reads the file each time the editor is shown, so edits dropped by Cancel do not come back.
void TProfilForm::FormShow()
{
    setHeaders();
    // Set before anything can be saved: SaveProfile() is given this tab, not the current one.
    m_shownTab = currentTab();
    if (auto loaded = LoadProfile(m_shownTab); !loaded)
        Prompts::showError(this, loaded.error().message);
    // The slider signals only a change of value. If the loaded brightness equals the one already
    // set, the label would otherwise keep its old text.
    TrackBarChange();
}

// Called when the strip has already moved to the new tab, so m_shownTab still names the profile in
// the controls. The save must come before the load, which overwrites them.
void TProfilForm::TabControlChange(int index)
{
    if (m_quietTabs || index < 0)
        return;
    // The profile that was shown is written first, changed or not.
    if (auto saved = SaveProfile(m_shownTab); !saved) {
        Prompts::showError(this, saved.error().message);
        // Its edits are still only on screen: stay on its tab.
        setCurrentTab(m_shownTab);
        return;
    }
    // Moved even if the load below reports an error, because LoadProfile() has replaced the
    // controls by then and the next save belongs to this tab.
    m_shownTab = index;
    if (auto loaded = LoadProfile(index); !loaded)
        Prompts::showError(this, loaded.error().message);
}

// Puts the defaults into the controls after a question. The findings from the file stay listed,
// since the file itself has not changed yet.
void TProfilForm::Button1Click()
{
    if (!Prompts::askYesNo(this, entry(TextEntry::QuestionTitle), entry(TextEntry::NewProfileQuestion)))
        return;
    // Only the controls change; the file follows at the next save.
    showProfile(Profile::defaults());
    setHeaders();
}

// Closes only after a successful save; on an error the editor stays open with the edits still in
// its controls.
void TProfilForm::Button5Click()
{
    if (auto saved = SaveProfile(m_shownTab); !saved) {
        Prompts::showError(this, saved.error().message);
        return;
    }
    accept();
}

void TProfilForm::TrackBarChange()
{
    m_label9->setText(entry(TextEntry::BrightnessLabel) + QLatin1Char(' ') +
                      QString::number(m_trackBar->value()) + QStringLiteral(" %"));
}

// Remembers the cell for the double click and Delete handlers. The row counts from 1, as 0 is the
// header.
void TProfilForm::StringGrid1SelectCell(int column, int row)
{
    m_selectedColumn = column;
    m_selectedRow = row;
}

// Opens the time dialog for the selected slot and writes its answer back. Only the time column
// responds; the length and the kind are set through the same dialog.
void TProfilForm::StringGrid1DblClick()
{
    if (m_selectedColumn != kTimeColumn || m_selectedRow < 1 || !m_casForm)
        return;
    // Copied, because the dialog runs its own event loop before the row is used again.
    const int row = m_selectedRow;
    const QString text = cell(kTimeColumn, row);
    // An empty slot opens the dialog without a time.
    QTime preset;
    if (text != kEmptyTime) {
        preset = readTime(text);
        if (!preset.isValid()) {
            // A text that is not a time is reported and left in place; Delete empties such a slot
            // so that it can be filled again.
            Prompts::showError(this, invalidTime(text));
            return;
        }
    }
    m_casForm->setTitle(entry(TextEntry::TimeDialogTitle));
    m_casForm->setTime(preset);
    if (m_casForm->exec() != QDialog::Accepted)
        return;

    // OK is enabled only for a whole time, so this one is valid. It is written with two digits
    // each, turning an earlier "7:5" into "07:05". Each write refreshes the warnings, and the last
    // one sees the complete row.
    setCell(kTimeColumn, row, m_casForm->time().toString(QString::fromLatin1(TCasForm::kTimeFormat)));
    if (m_casForm->isBreak()) {
        setCell(kLengthColumn, row, QString::number(m_casForm->breakLength()));
        setCell(kKindColumn, row, entry(TextEntry::BreakKind));
    } else {
        // A shift change has no length, so one left from an earlier break must go.
        setCell(kLengthColumn, row, kNoLength);
        setCell(kKindColumn, row, entry(TextEntry::ShiftChangeKind));
    }
}

// Delete on a time empties the whole slot but keeps its label in column 0; the rows below do not
// move up. On the length or kind column it does nothing, so a slot is never left half empty this
// way.
void TProfilForm::StringGrid1KeyDown(int key)
{
    if (key != Qt::Key_Delete || m_selectedColumn != kTimeColumn || m_selectedRow < 1)
        return;
    setCell(kTimeColumn, m_selectedRow, kEmptyTime);
    setCell(kLengthColumn, m_selectedRow, kNoLength);
    setCell(kKindColumn, m_selectedRow, kNoKind);
}
