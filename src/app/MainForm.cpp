#include "app/MainForm.h"

#include "app/HelpFile.h"
#include "app/NastavForm.h"
#include "app/ViewForm.h"
#include "devices/ui/CsvDialogs.h"
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/ListSummary.h"
#include "devices/ui/VlozForm.h"
#include "ledger/Ledger.h"
#include "ledger/ui/HistoryForm.h"
#include "ledger/ui/SendPreviewForm.h"
#include "plan/PlanSend.h"
#include "plan/ui/PlanForm.h"
#include "platform/DayChange.h"
#include "platform/FolderLock.h"
#include "platform/ProgramClock.h"
#include "platform/Wording.h"
#include "rings/ui/RingsForm.h"
#include "texts/TextEntry.h"
#include "transfer/FleetMetrics.h"
#include "transfer/ProgramFolder.h"
#include "transfer/RowStates.h"
#include "transfer/RunProfiles.h"
#include "widgets/AccessKeys.h"
#include "widgets/ActionContext.h"
#include "widgets/Hint.h"
#include "widgets/ImageList.h"
#include "widgets/PlainText.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// One action of the main window as designed: the entries of its texts, which
// it carries in the built-in wording until the text table is read.
struct TMainForm::ActionDesign
{
    const char *name = nullptr;
    const char *category = nullptr;
    int image = 0;
    int captionEntry = 0; // the hint is the next entry
    void (TMainForm::*handler)() = nullptr;
    // The designed hint has one DEL after its short part, which the
    // delivered entry does not.
    bool designDelAfterShortHint = false;
};

namespace {

constexpr int kGridMargin = 3;

const char *const kMenuNames[4] = {"Zoznam1", "Upravy1", "Nastavenie1", "Pomoc1"};
constexpr int kMenuEntries[4] = {ListMenu, EditMenu, SettingsMenu, HelpMenu};

// Where a menu holds the submenu that gives the selected rows a profile.
constexpr const char *kProfileMenuItem = "AssignProfileMenu";

// The menus' items, top to bottom; nullptr is a separator.
const std::initializer_list<const char *> kMenuItems[4] = {
    {"ActNahlad", "ActKedyZvoni", nullptr, "ActExport", "ActImport", nullptr, "ActZaloha", "ActObnov",
     nullptr, "ActEnd"},
    {"ActPridat", "ActPrec", "ActUpravit", "ActHistoria", nullptr, "ActVsetko", "ActZrus", "ActChybne",
     nullptr, "ActMarkSelected", "ActUnmarkSelected", kProfileMenuItem, nullptr, "ActFind", nullptr,
     "ActLog"},
    {"ActKomunikacia", "ActProfil", "ActPlan", nullptr, "ActTest", "ActVysli", "ActNeaktualne",
     "ActPodlaPlanu"},
    {"ActObsah", "ActAbout"},
};
const std::initializer_list<const char *> kToolBarItems = {
    "ActPridat", "ActPrec",   "ActUpravit", nullptr,         "ActProfil", "ActLog", nullptr,
    "ActTest",   "ActNahlad", "ActVysli",   "ActNeaktualne", "ActChybne", nullptr,  "ActObsah",
};
// The grid's context menu: what is done to the row under the mouse.
const std::initializer_list<const char *> kGridMenuItems = {
    "ActUpravit",        "ActHistoria",    nullptr, "ActMarkSelected",
    "ActUnmarkSelected", kProfileMenuItem, nullptr, "ActPrec"};

// The property that holds an action's tooltip text, which may be empty:
// QAction falls back to its caption for an empty tooltip.
constexpr const char *kShortHintProperty = "shortHint";

} // namespace

static const TMainForm::ActionDesign kActionDesigns[] = {
    {"ActEnd", "Zoznam", ImageList::kNone, EndCaption, &TMainForm::ActEndExecute},
    {"ActPridat", "Upravy", ImageList::kAdd, AddCaption, &TMainForm::ActPridatExecute},
    {"ActPrec", "Upravy", ImageList::kRemove, RemoveCaption, &TMainForm::ActPrecExecute},
    {"ActUpravit", "Upravy", ImageList::kEdit, EditCaption, &TMainForm::ActUpravitExecute},
    {"ActVsetko", "Upravy", ImageList::kNone, SelectAllCaption, &TMainForm::ActVsetkoExecute},
    {"ActZrus", "Upravy", ImageList::kNone, ClearSelectionCaption, &TMainForm::ActZrusExecute},
    {"ActChybne", "Upravy", ImageList::kRetry, MarkFailedCaption, &TMainForm::ActChybneExecute},
    {"ActLog", "Upravy", ImageList::kLog, LogCaption, &TMainForm::ActLogExecute},
    {"ActObsah", "Pomoc", ImageList::kHelp, HelpCaption, &TMainForm::ActObsahExecute},
    {"ActAbout", "Pomoc", ImageList::kNone, AboutCaption, &TMainForm::ActAboutExecute},
    {"ActKomunikacia", "Nastavenie", ImageList::kNone, CommunicationCaption,
     &TMainForm::ActKomunikaciaExecute},
    {"ActProfil", "Nastavenie", ImageList::kProfile, ProfileCaption, &TMainForm::ActProfilExecute},
    {"ActVysli", "Nastavenie", ImageList::kSend, SendCaption, &TMainForm::ActVysliExecute, true},
    {"ActTest", "Nastavenie", ImageList::kProbe, ProbeCaption, &TMainForm::ActTestExecute},
    {"ActExport", "Zoznam", ImageList::kNone, ExportCaption, &TMainForm::ActExportExecute},
    {"ActImport", "Zoznam", ImageList::kNone, ImportCaption, &TMainForm::ActImportExecute},
    {"ActZaloha", "Zoznam", ImageList::kNone, BackupCaption, &TMainForm::ActZalohaExecute},
    {"ActObnov", "Zoznam", ImageList::kNone, RestoreCaption, &TMainForm::ActObnovExecute},
    {"ActPlan", "Nastavenie", ImageList::kNone, PlanCaption, &TMainForm::ActPlanExecute},
    {"ActKedyZvoni", "Zoznam", ImageList::kNone, RingsMenuItem, &TMainForm::ActKedyZvoniExecute},
    {"ActHistoria", "Upravy", ImageList::kNone, HistoryAction, &TMainForm::ActHistoriaExecute},
    {"ActNeaktualne", "Nastavenie", ImageList::kSendNeeded, SendNeededAction,
     &TMainForm::ActNeaktualneExecute},
    {"ActPodlaPlanu", "Nastavenie", ImageList::kNone, SendPlanCaption, &TMainForm::ActPodlaPlanuExecute},
    {"ActFind", "Upravy", ImageList::kNone, FindCaption, &TMainForm::ActFindExecute},
    {"ActNahlad", "Zoznam", ImageList::kSendPreview, SendPreviewCaption, &TMainForm::ActNahladExecute},
    {"ActMarkSelected", "Upravy", ImageList::kNone, MarkSelectedCaption, &TMainForm::ActMarkSelectedExecute},
    {"ActUnmarkSelected", "Upravy", ImageList::kNone, UnmarkSelectedCaption,
     &TMainForm::ActUnmarkSelectedExecute},
};

namespace {

// The commands' shortcuts, as the desktops' guidelines have them. The
// list's own keys (Enter edits, Delete removes) are the grid's, so that a
// field elsewhere keeps its Enter and Delete; their menu items show them.
struct ActionShortcut
{
    const char *name;
    QList<QKeySequence> keys;
};

QList<ActionShortcut> actionShortcuts()
{
    return {
        {"ActEnd", {QKeySequence(QKeySequence::Quit)}},
        {"ActPridat", {QKeySequence(Qt::Key_Insert), QKeySequence(QKeySequence::New)}},
        {"ActHistoria", {QKeySequence(Qt::CTRL | Qt::Key_H)}},
        {"ActFind", {QKeySequence(QKeySequence::Find)}},
        {"ActObsah", {QKeySequence(QKeySequence::HelpContents)}},
        {"ActVysli", {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
        {"ActExport", {QKeySequence(Qt::CTRL | Qt::Key_E)}},
        {"ActImport", {QKeySequence(Qt::CTRL | Qt::Key_I)}},
        {"ActLog", {QKeySequence(Qt::CTRL | Qt::Key_L)}},
    };
}

} // namespace

TMainForm::TMainForm(const StartOptions &options, QWidget *parent)
    : QMainWindow(parent), m_options(options), m_files(options.files()), m_zaznam(new DeviceGrid),
      m_rowStates(new RowStates(this)),
      m_openHelp([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }),
      m_transferHost(std::make_unique<TransferHost>(m_list, m_texts, m_files.folder(), m_files.log()))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zelkor - Tikvora"));
    setWindowIcon(ImageList::programIcon());

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    createFindBar(layout);
    layout->addWidget(m_zaznam);
    setCentralWidget(centre);
    connect(m_zaznam, &DeviceGrid::cellSelected, this, &TMainForm::ZaznamSelectCell);
    connect(m_zaznam, &DeviceGrid::marksToggled, this, &TMainForm::ZaznamMarksToggled);
    createGridMenu();
    createShortcuts();
    watchRowStates();
    watchFolderFiles();

    // The run's reports reach the log viewer whether it is open or not.
    connect(m_transferHost.get(), &TransferHost::logLine, this, [this](const QString &text) {
        if (m_windows.viewForm)
            m_windows.viewForm->appendLine(text);
    });
    // Whatever changes the list is saved once the events going on are
    // done; what a run writes into the statuses, when the run ends. The
    // close saves whatever is still left.
    const auto changed = [this] {
        m_listChangedSinceSave = true;
        if (!m_transferHost->isRunning())
            saveListSoon();
    };
    connect(&m_list, &QAbstractItemModel::dataChanged, this, changed);
    connect(&m_list, &QAbstractItemModel::headerDataChanged, this, changed);
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&m_list, &QAbstractItemModel::modelReset, this, changed);

    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm()
{
    // A thread that still runs (the window was never closed) ends first.
    stopTransfer();
    finishBackgroundSave();
    // The grid shows the list, which goes before the grid's parent does.
    m_zaznam->setModel(nullptr);
}

Result<void> TMainForm::construct()
{
    // A folder without texts of its own gets the delivered ones, so that
    // its first start shows the captions and headings, never blanks.
    auto opened = ProgramFolder::open(m_files,
                                      {ProgramFolder::Texts::MustRead, true, ProgramFolder::List::LoadOrNew,
                                       m_options.deliveredTexts, true},
                                      &m_list);
    if (!opened)
        return opened.error();
    m_texts = std::move(opened->texts);
    m_folderLock = std::move(opened->lock);
    takeNightlySends();
    applySettings(opened->settings);
    m_zaznam->setModel(&m_list);
    // The list as read is no change: an unchanged list is not written at
    // close (a read-only folder closes at once, and the file keeps its bytes).
    m_listChangedSinceSave = false;
    refreshRowStates();
    return {};
}

void TMainForm::takeNightlySends()
{
    if (!m_folderLock || !m_folderLock->isHeld() || m_nightlySends)
        return;
    m_nightlySends = new FolderChannel(this);
    // Without the channel the nightly send finds the folder held and says so.
    if (!m_nightlySends->listen(m_files.folder()))
        return;
    connect(m_nightlySends, &FolderChannel::planSendAsked, this, &TMainForm::sendByThePlanAsked);
}

void TMainForm::sendByThePlanAsked(const std::shared_ptr<FolderChannel::Request> &request)
{
    auto planned = PlanSend::of(m_list, m_texts, m_files, request->date);
    if (!planned) {
        request->answer(QStringLiteral("2 ") + planned.error().message);
        return;
    }
    TransferHost *host = m_transferHost.get();
    // A run under way ends first; the send by the plan follows it.
    auto runsLeft = std::make_shared<int>(host->isRunning() ? 2 : 1);
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(
        host, &TransferHost::runFinished, this, [request, runsLeft, watch](int attempts, int failures) {
            if (--*runsLeft > 0)
                return;
            QObject::disconnect(*watch);
            // The exit status first, for tikvora-cli; then what it prints.
            request->answer(QString::number(failures > 0 ? 1 : 0) + u' ' +
                            Wording::format(HandedSendDone,
                                            {QString::number(QCoreApplication::applicationPid()),
                                             QString::number(attempts), QString::number(failures)}));
        });
    host->setPlanned(std::move(planned->records), planned->logReasons());
    host->requestSend(TransferHost::SendChoice::Planned);
}

void TMainForm::setWindows(const Windows &windows)
{
    m_windows = windows;
    if (TViewForm *viewer = m_windows.viewForm) {
        TransferHost *host = m_transferHost.get();
        connect(host, &TransferHost::runStarted, viewer, &TViewForm::runStarted);
        connect(host, &TransferHost::progressChanged, viewer, &TViewForm::setProgress);
        connect(host, &TransferHost::runFinished, viewer, &TViewForm::runFinished);
        connect(viewer, &TViewForm::stopRequested, host, &TransferHost::requestStop);
    }
}

void TMainForm::setProfileEditor(ProfileEditor editor)
{
    m_profileEditor = std::move(editor);
}

void TMainForm::setHelpOpener(HelpOpener opener)
{
    m_openHelp = std::move(opener);
}

void TMainForm::createActions()
{
    for (const ActionDesign &design : kActionDesigns) {
        auto *act = new QAction(this);
        act->setObjectName(QLatin1String(design.name));
        act->setProperty("category", QString::fromUtf8(design.category));
        act->setProperty("imageIndex", design.image);
        act->setText(TextTable::builtIn().entry(design.captionEntry));
        QString hint = TextTable::builtIn().entry(design.captionEntry + 1);
        if (design.designDelAfterShortHint)
            hint.insert(Hint::shortPart(hint).size(), QChar(0x7f));
        setHint(act, hint);
        act->setIcon(ImageList::icon(design.image));
        act->setIconVisibleInMenu(true);
        const auto handler = design.handler;
        connect(act, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        m_actions << act;
    }
}

void TMainForm::createMenus()
{
    m_profileMenu = new QMenu(this);
    m_profileMenu->setObjectName(QLatin1String(kProfileMenuItem));
    for (int number = 1; number <= 10; ++number) {
        QAction *give = m_profileMenu->addAction(TextTable::builtIn().profileName(number));
        give->setObjectName(QStringLiteral("AssignProfile%1").arg(number));
        connect(give, &QAction::triggered, this, [this, number] { assignProfile(number); });
    }
    for (int m = 0; m < 4; ++m) {
        QMenu *menu = menuBar()->addMenu(TextTable::builtIn().entry(kMenuEntries[m]));
        menu->setObjectName(QLatin1String(kMenuNames[m]));
        for (const char *item : kMenuItems[m]) {
            if (!item)
                menu->addSeparator();
            else if (item == kProfileMenuItem)
                menu->addMenu(m_profileMenu);
            else
                menu->addAction(action(item));
        }
        m_menus[m] = menu;
    }
}

void TMainForm::createFindBar(QVBoxLayout *layout)
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, kGridMargin);
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("SearchBox"));
    m_searchBox->setClearButtonEnabled(true);
    m_stateFilterLabel = new QLabel(this);
    m_stateFilterLabel->setObjectName(QStringLiteral("StateFilterLabel"));
    m_stateFilter = new QComboBox(this);
    m_stateFilter->setObjectName(QStringLiteral("StateFilter"));
    m_stateFilterLabel->setBuddy(m_stateFilter);
    for (int entry = FilterAll; entry <= FilterNeverSent; ++entry)
        m_stateFilter->addItem(TextTable::builtIn().entry(entry));
    m_stateFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(m_searchBox, 1);
    bar->addSpacing(12);
    bar->addWidget(m_stateFilterLabel);
    bar->addWidget(m_stateFilter);
    layout->addLayout(bar);

    DeviceFilter *view = m_zaznam->view();
    connect(m_searchBox, &QLineEdit::textChanged, this, [this, view](const QString &text) {
        view->setSearch(text);
        updateSummary();
    });
    // Esc in the search box shows the whole list again (eventFilter).
    m_searchBox->installEventFilter(this);
    connect(m_searchBox, &QLineEdit::returnPressed, m_zaznam, [this] { m_zaznam->setFocus(); });
    connect(m_stateFilter, &QComboBox::currentIndexChanged, this, [this, view](int index) {
        view->setStates(static_cast<DeviceFilter::States>(std::max(index, 0)));
        updateSummary();
    });
    view->setRowStates([this](quint64 rowId) { return m_rowStates->of(rowId); });
    // The current row stays in sight when the rows around it change.
    connect(view, &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_zaznam->currentIndex().isValid())
            m_zaznam->scrollTo(m_zaznam->currentIndex());
    });
}

void TMainForm::createShortcuts()
{
    for (const ActionShortcut &shortcut : actionShortcuts())
        action(shortcut.name)->setShortcuts(shortcut.keys);
    connect(m_zaznam, &DeviceGrid::editRequested, this, [this] { action("ActUpravit")->trigger(); });
    connect(m_zaznam, &DeviceGrid::removeRequested, this, [this] { action("ActPrec")->trigger(); });
    // F10 opens the first menu, as on the other desktops' programs.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(m_menus[0]->menuAction());
    });
}

void TMainForm::giveAccessKeys()
{
    QStringList titles;
    for (QMenu *menu : m_menus)
        titles << menu->title();
    titles = AccessKeys::given(titles);
    for (int m = 0; m < 4; ++m)
        m_menus[m]->setTitle(titles.at(m));
    // Each menu's items among themselves, the submenus' too.
    QList<QMenu *> menus(m_menus.begin(), m_menus.end());
    menus << m_profileMenu;
    for (QMenu *menu : menus) {
        QList<QAction *> items;
        QStringList captions;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            items << item;
            captions << item->text();
        }
        captions = AccessKeys::given(captions);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i)->text() != captions.at(i))
                items.at(i)->setText(captions.at(i));
        }
    }
}

void TMainForm::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setStyleSheet(
        QStringLiteral("QToolBar::separator { width: %1px; }").arg(kToolBarSeparatorWidth));
    for (const char *item : kToolBarItems) {
        if (!item) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *act = action(item);
        m_toolBar->addAction(act);
        if (QWidget *button = m_toolBar->widgetForAction(act)) {
            button->setFixedSize(kToolButtonSize);
            button->installEventFilter(this);
        }
    }
}

void TMainForm::createGridMenu()
{
    m_gridMenu = new QMenu(m_zaznam);
    m_gridMenu->setObjectName(QStringLiteral("ZaznamMenu"));
    for (const char *item : kGridMenuItems) {
        if (!item)
            m_gridMenu->addSeparator();
        else if (item == kProfileMenuItem)
            m_gridMenu->addMenu(m_profileMenu);
        else
            m_gridMenu->addAction(action(item));
    }
    m_zaznam->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_zaznam, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu acts on the row under the mouse, or on the selected rows
        // when it is one of them; moving there leaves its mark as it is.
        const QModelIndex index = m_zaznam->indexAt(pos);
        if (index.isValid() && !m_zaznam->selectionModel()->isRowSelected(index.row()))
            m_zaznam->setCurrentRowQuietly(m_zaznam->listRowAt(index.row()));
        m_gridMenu->popup(m_zaznam->viewport()->mapToGlobal(pos));
    });
}

void TMainForm::watchRowStates()
{
    m_zaznam->showRowStates(m_list, *m_rowStates, m_texts);
    connect(m_rowStates, &RowStates::updated, this, [this] {
        if (!m_rowStates->failure().isEmpty())
            showStatusHint(m_texts.entry(m_rowStates->failureHeading()) + u' ' + m_rowStates->failure());
        m_zaznam->view()->rowStatesChanged();
        m_zaznam->viewport()->update();
        updateSummary();
        if (rowStatesSettled()) {
            for (const auto &act : std::exchange(m_afterRowStates, {}))
                act();
        }
    });
    // The summary counts the rows and the marks as they change.
    connect(&m_list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (topLeft.column() <= DeviceList::MarkColumn &&
                    bottomRight.column() >= DeviceList::MarkColumn)
                    updateSummary();
            });
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &TMainForm::updateSummary);
    // The states follow what a row sends to (its address and profile) and
    // which rows there are; the marks and the status texts do not count.
    connect(&m_list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (topLeft.column() <= DeviceList::ProfileColumn &&
                    bottomRight.column() >= DeviceList::AddressColumn)
                    refreshRowStates();
            });
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &TMainForm::refreshRowStates);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &TMainForm::refreshRowStates);
    // At midnight the plan's day, and with it what each clock should hold, changes.
    connect(new DayChange(this), &DayChange::changed, this, &TMainForm::refreshRowStates);
    connect(m_transferHost.get(), &TransferHost::runFinished, this, &TMainForm::refreshRowStates);
    connect(m_transferHost.get(), &TransferHost::runFinished, this, &TMainForm::saveListSoon);
    connect(m_transferHost.get(), &TransferHost::choiceFailed, this, [this](const QString &reason) {
        showStatusHint(m_texts.entry(HistoryUnreadable) + u' ' + reason);
    });
}

void TMainForm::refreshRowStates()
{
    // Asked for by every cell of an edit or an import: one reading, once
    // they are all done.
    if (m_rowStatesQueued)
        return;
    m_rowStatesQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_rowStatesQueued = false;
        m_rowStates->refresh(m_list.allRecords(), m_texts, programFolder());
    });
}

bool TMainForm::rowStatesSettled() const
{
    return !m_rowStatesQueued && !m_rowStates->isReading();
}

void TMainForm::afterRowStates(std::function<void()> act)
{
    if (rowStatesSettled()) {
        act();
        return;
    }
    m_afterRowStates.append(std::move(act));
}

void TMainForm::updateSummary()
{
    // Asked for by every cell of an edit: counted once they are all done.
    if (m_summaryQueued)
        return;
    m_summaryQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_summaryQueued = false;
        QList<quint64> ids;
        int marked = 0;
        if (m_list.hasRecords()) {
            ids.reserve(m_list.rows() - 1);
            for (int row = 1; row < m_list.rows(); ++row) {
                ids << m_list.rowId(row);
                if (m_list.isMarked(row))
                    ++marked;
            }
        }
        std::optional<RowStates::Row> states;
        if (rowStatesSettled() && m_rowStates->failure().isEmpty())
            states = m_rowStates->totals(ids);
        m_summary->setCounts(int(ids.size()), marked, states);
    });
}

void TMainForm::watchFolderFiles()
{
    m_folderWatcher = new QFileSystemWatcher(this);
    const auto rewatch = [this] {
        // The ledger and its write-ahead log, where a send's records land
        // first (its other companion changes with every read).
        QStringList paths {m_files.folder(), m_files.ledger(),
                           Ledger::companionNames(m_files.ledger()).constFirst()};
        for (int k = 1; k <= 10; ++k)
            paths << m_files.profile(k);
        for (const QString &path : paths) {
            const QFileInfo info(path);
            m_folderFileStamps.insert(path,
                                      {info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1,
                                       info.exists() ? info.size() : -1});
        }
        // A file replaced whole (as this program saves) is watched anew.
        QStringList missing;
        for (const QString &path : paths) {
            if (QFileInfo::exists(path) && !m_folderWatcher->files().contains(path) &&
                !m_folderWatcher->directories().contains(path))
                missing << path;
        }
        if (!missing.isEmpty())
            m_folderWatcher->addPaths(missing);
    };
    rewatch();
    const auto changed = [this, rewatch] {
        const auto before = m_folderFileStamps;
        rewatch();
        // The list's own saves change the folder too: only the profiles and
        // the ledger count. This program's runs refresh the states as they end.
        bool profiles = false;
        bool ledger = false;
        for (auto it = m_folderFileStamps.cbegin(); it != m_folderFileStamps.cend(); ++it) {
            if (it.key() == m_files.folder() || before.value(it.key()) == it.value())
                continue;
            if (it.key().startsWith(m_files.ledger()))
                ledger = true;
            else
                profiles = true;
        }
        if (profiles || (ledger && !m_transferHost->isRunning()))
            refreshRowStates();
    };
    connect(m_folderWatcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, changed);
}

void TMainForm::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFixedWidth(kStatusPanelWidths[i]);
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    m_summary = new ListSummary(bar);
    bar->addPermanentWidget(m_summary);
}

QAction *TMainForm::action(const char *name) const
{
    for (QAction *act : m_actions) {
        if (act->objectName() == QLatin1String(name))
            return act;
    }
    Q_ASSERT_X(false, "TMainForm::action", name);
    return nullptr;
}

void TMainForm::setHint(QAction *act, const QString &hint)
{
    const QString shortHint = Hint::shortPart(hint);
    act->setProperty(kShortHintProperty, shortHint);
    act->setToolTip(PlainText::toolTip(shortHint));
    act->setStatusTip(Hint::longPart(hint));
}

void TMainForm::showStatusHint(const QString &text)
{
    m_statusPanels[0]->setText(text);
}

bool TMainForm::event(QEvent *event)
{
    // Hints of tool buttons and menu items go to panel 0, not over the
    // whole status bar.
    if (event->type() == QEvent::StatusTip) {
        showStatusHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the search box shows the whole list again, and the list takes
    // the keyboard.
    if (watched == m_searchBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_searchBox->clear();
        m_zaznam->setFocus();
        return true;
    }
    // A tool button's tooltip is the short part of its action's hint, and
    // an empty short part shows none (Qt would show the caption instead).
    if (event->type() == QEvent::ToolTip) {
        if (auto *button = qobject_cast<QToolButton *>(watched); button && button->defaultAction()) {
            const QString tip = button->defaultAction()->property(kShortHintProperty).toString();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), PlainText::toolTip(tip),
                                   button);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::isTransferRunning() const
{
    return m_transferHost->isThreadRunning();
}

QString TMainForm::helpPath() const
{
    return HelpFile::path(m_files);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TMainForm::FormShow()
{
    LoadTextTable();
    // The list has the keyboard first: the arrow keys move through it.
    m_zaznam->setFocus();
    const Result<void> created = m_profileEditor.createProfiles ? m_profileEditor.createProfiles()
                                                                : ProgramFolder::createProfiles(m_files);
    // A profile file that cannot be written must not keep every other clock
    // from being sent to: the error is shown and sending starts all the same.
    if (!created)
        Prompts::showError(this, created.error().message);
    startTransfer();
}

void TMainForm::startTransfer()
{
    m_transferHost->startThread(m_transferTiming, m_transferPause);
}

void TMainForm::stopTransfer()
{
    m_transferHost->stopThread();
}

void TMainForm::LoadTextTable()
{
    setWindowTitle(PlainText::windowTitle(m_texts.entry(MainTitle)));
    for (const ActionDesign &design : kActionDesigns) {
        QAction *act = action(design.name);
        act->setText(m_texts.entry(design.captionEntry));
        setHint(act, m_texts.entry(design.captionEntry + 1));
    }
    // The list's keys, in the menus' column of shortcuts.
    for (const auto &[name, key] :
         {std::pair {"ActUpravit", Qt::Key_Return}, std::pair {"ActPrec", Qt::Key_Delete}}) {
        QAction *act = action(name);
        if (!act->text().isEmpty())
            act->setText(act->text() + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText));
    }
    for (int m = 0; m < 4; ++m)
        m_menus[m]->setTitle(m_texts.entry(kMenuEntries[m]));
    m_profileMenu->setTitle(m_texts.entry(AssignProfileCaption));
    m_profileMenu->menuAction()->setStatusTip(Hint::longPart(m_texts.entry(AssignProfileHint)));
    const QStringList profiles = m_texts.profileNames();
    for (int number = 1; number <= profiles.size() && number <= 10; ++number)
        m_profileMenu->actions()
            .at(number - 1)
            ->setText(QString(profiles.at(number - 1)).replace(u'&', "&&"));
    m_searchBox->setPlaceholderText(m_texts.entry(SearchPlaceholder));
    m_searchBox->setToolTip(Hint::longPart(m_texts.entry(FindHint)));
    m_stateFilterLabel->setText(m_texts.entry(FilterLabel));
    for (int entry = FilterAll; entry <= FilterNeverSent; ++entry)
        m_stateFilter->setItemText(entry - FilterAll, m_texts.entry(entry));
    m_summary->setTexts(m_texts);
    // The commands named as their menus show them.
    m_zaznam->setEmptyTexts(m_texts.entry(EmptyListHint)
                                .arg(PlainText::commandName(m_texts.entry(AddCaption)),
                                     PlainText::commandName(m_texts.entry(ListMenu)) + QStringLiteral(" → ") +
                                         PlainText::commandName(m_texts.entry(ImportCaption))),
                            m_texts.entry(NothingFoundHint));
    giveAccessKeys();

    if (m_profileEditor.applyTexts)
        m_profileEditor.applyTexts(m_texts);
    if (TNastavForm *nastav = m_windows.nastavForm)
        nastav->applyTexts(m_texts);
    if (TViewForm *viewer = m_windows.viewForm) {
        viewer->setTitleText(m_texts.entry(LogViewerTitle));
        viewer->setProgressTexts(m_texts.entry(ProgressDoneLabel), m_texts.entry(ProgressFailedLabel),
                                 m_texts.entry(StopCaption));
    }
    if (m_windows.vlozForm) {
        m_windows.vlozForm->setTexts(m_texts.entry(RecordTitle), m_texts.entry(AddressLabel),
                                     m_texts.entry(DescriptionLabel), m_texts.entry(ProfileLabel),
                                     m_texts.entry(RecordCancelCaption));
        m_windows.vlozForm->setProfileNames(m_texts.profileNames());
        m_windows.vlozForm->setAddressWarningText(m_texts.entry(RecordAddressRefused));
    }
}

void TMainForm::saveListInBackground()
{
    if (m_saveThread) {
        m_saveAgain = true;
        return;
    }
    const QStringList lines = m_list.lines();
    const QString path = m_files.list();
    const TextEncoding encoding = m_list.encoding();
    // A change from here on is saved again.
    m_listChangedSinceSave = false;
    auto outcome = std::make_shared<std::optional<Result<void>>>();
    m_saveOutcome = outcome;
    QThread *thread = QThread::create(
        [lines, path, encoding, outcome] { *outcome = DeviceList::saveLines(path, lines, encoding); });
    m_saveThread.reset(thread);
    connect(
        thread, &QThread::finished, this,
        [this, thread] {
            if (m_saveThread.get() != thread)
                return; // a save that had to be done now took it in already
            finishBackgroundSave();
            if (std::exchange(m_saveAgain, false))
                saveListSoon();
        },
        Qt::QueuedConnection);
    thread->start();
}

void TMainForm::finishBackgroundSave()
{
    if (!m_saveThread)
        return;
    m_saveThread->wait();
    m_saveThread.reset();
    const auto outcome = std::exchange(m_saveOutcome, nullptr);
    if (outcome && *outcome && !**outcome) {
        // The list stays in memory, and the close tries again, and asks.
        m_listChangedSinceSave = true;
        showStatusHint(m_texts.entry(ListSaveFailed) + u' ' + (*outcome)->error().message);
    }
}

Result<void> TMainForm::saveList()
{
    finishBackgroundSave();
    auto saved = m_list.save(m_files.list());
    if (saved)
        m_listChangedSinceSave = false;
    return saved;
}

void TMainForm::saveListSoon()
{
    if (m_saveQueued)
        return;
    m_saveQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_saveQueued = false;
        // The list as read, or as a restore put it, is no change.
        if (!m_listChangedSinceSave || m_transferHost->isRunning())
            return;
        // A file that cannot be written is said in the status bar; the list
        // stays in memory and the close tries again, and asks.
        saveListInBackground();
    });
}

Result<void> TMainForm::saveListIfChanged()
{
    finishBackgroundSave();
    // A list file that went away meanwhile is written again, and one that
    // lacked the headings the list shows.
    if (!m_listChangedSinceSave && !m_list.headingsFromTexts() && QFileInfo(m_files.list()).isFile())
        return {};
    return saveList();
}

bool TMainForm::closeWithoutSaving(const Error &failure)
{
    if (m_terminating) {
        // Nobody is there to answer: the program ends and says on its
        // terminal what it could not keep.
        QTextStream(stderr) << "Tikvora: " << Wording::format(ClosedWithoutSaving, {failure.message}) << '\n';
        return true;
    }
    return Prompts::askYesNo(this, m_texts.entry(QuestionTitle),
                             failure.message + QStringLiteral("\n\n") +
                                 m_texts.entry(CloseWithoutSavingQuestion),
                             Prompts::Default::No);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Saved before the thread is stopped: when the file cannot be written
    // and the operator keeps the window, the list stays in memory and
    // sending works, so closing can be tried again once the file can be
    // written. An unchanged list is not written at all.
    bool keepTrying = true;
    if (auto saved = saveListIfChanged(); !saved) {
        if (!closeWithoutSaving(saved.error())) {
            event->ignore();
            return;
        }
        keepTrying = false;
    }
    stopTransfer();
    // Statuses that a run wrote after the save are kept too.
    if (keepTrying) {
        if (auto again = saveListIfChanged(); !again && !closeWithoutSaving(again.error())) {
            startTransfer();
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TMainForm::closeLikeCloseBox()
{
    m_terminating = true;
    Prompts::endModalWindows();
    close();
}

void TMainForm::ActEndExecute()
{
    close();
}

void TMainForm::ActPridatExecute()
{
    TVlozForm *dialog = m_windows.vlozForm;
    if (!dialog)
        return;
    dialog->presetNew();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const TVlozForm::Record record = dialog->record();
    const int current = m_zaznam->currentListRow();
    const int row = m_list.addClock(current, {record.address, record.description, record.profileName});
    m_zaznam->setCurrentRowQuietly(row);
}

void TMainForm::ActUpravitExecute()
{
    TVlozForm *dialog = m_windows.vlozForm;
    if (!dialog)
        return;
    const int row = m_zaznam->currentListRow();
    dialog->presetFrom({m_list.cell(DeviceList::AddressColumn, row),
                        m_list.cell(DeviceList::DescriptionColumn, row),
                        m_list.cell(DeviceList::ProfileColumn, row)});
    if (dialog->exec() != QDialog::Accepted)
        return;
    const TVlozForm::Record record = dialog->record();
    m_list.editClock(row, {record.address, record.description, record.profileName});
}

void TMainForm::ActPrecExecute()
{
    // The selected rows, after one question that says how many there are.
    const QList<int> rows = m_zaznam->selectedListRows();
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1 ? m_texts.entry(RemoveQuestion)
                                              : m_texts.entry(RemoveSelectedQuestion).arg(rows.size());
    if (!Prompts::askYesNo(this, m_texts.entry(QuestionTitle), question))
        return;
    // The current row keeps its place; when the last rows went, the row
    // above them is current. No mark changes.
    m_zaznam->setCurrentRowQuietly(m_list.removeRecordRows(rows));
}

void TMainForm::ActVsetkoExecute()
{
    QList<int> rows;
    for (int row = 1; row < m_list.rows(); ++row)
        rows << row;
    m_list.setMarked(rows, true);
}

void TMainForm::ActZrusExecute()
{
    m_list.clearMarks();
}

void TMainForm::ActChybneExecute()
{
    // Each clock's own state from the ledger, not its row's status cell: a
    // range row is marked when any of its clocks failed or was not reached,
    // and a row never sent is marked too. The states are those read ahead.
    afterRowStates([this] {
        if (!m_rowStates->failure().isEmpty()) {
            Prompts::showError(this, m_rowStates->failure());
            return;
        }
        QList<quint64> ids;
        for (int row = 1; row < m_list.rows(); ++row)
            ids << m_list.rowId(row);
        m_list.markExactly(m_rowStates->rowsWith(ids, &ClockStates::isUnconfigured));
    });
}

void TMainForm::ActFindExecute()
{
    m_searchBox->setFocus(Qt::ShortcutFocusReason);
    m_searchBox->selectAll();
}

void TMainForm::setMarks(const QList<int> &rows, bool marked)
{
    m_list.setMarked(rows, marked);
}

void TMainForm::ZaznamMarksToggled(const QList<int> &rows, int currentRow)
{
    setMarks(rows, !m_list.isMarked(currentRow));
}

void TMainForm::ActMarkSelectedExecute()
{
    setMarks(m_zaznam->selectedListRows(), true);
}

void TMainForm::ActUnmarkSelectedExecute()
{
    setMarks(m_zaznam->selectedListRows(), false);
}

void TMainForm::assignProfile(int number)
{
    if (!m_list.hasRecords())
        return;
    m_list.setCells(m_zaznam->selectedListRows(), DeviceList::ProfileColumn, m_texts.profileName(number));
}

void TMainForm::ZaznamSelectCell(int column, int row)
{
    if (column != DeviceList::MarkColumn || row < 1 || row >= m_list.rows())
        return;
    m_list.setCell(DeviceList::MarkColumn, row,
                   m_list.isMarked(row) ? QString() : QString::fromLatin1(kMarked));
}

void TMainForm::ActLogExecute()
{
    TViewForm *viewer = m_windows.viewForm;
    if (!viewer)
        return;
    if (auto loaded = viewer->loadFile(m_files.log()); !loaded) {
        Prompts::showError(this, loaded.error().message);
        return;
    }
    // A run that goes on can still be followed and stopped from here.
    viewer->setProgressVisible(m_transferHost->isRunning());
    viewer->exec();
}

void TMainForm::ActObsahExecute()
{
    if (auto opened = HelpFile::open(helpPath(), m_openHelp, m_texts); !opened)
        Prompts::showError(this, opened.error().message);
}

// Opens a window: const to the compiler, not in what it does.
void TMainForm::ActAboutExecute() // NOLINT(readability-make-member-function-const)
{
    if (m_windows.abb)
        m_windows.abb->exec();
}

void TMainForm::ActKomunikaciaExecute()
{
    TNastavForm *dialog = m_windows.nastavForm;
    if (!dialog)
        return;
    dialog->setSettings(m_settings);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const Result<Settings> typed = dialog->typedSettings(m_texts);
    if (!typed) {
        Prompts::showError(this, typed.error().message);
        return;
    }
    applySettings(*typed);
    if (auto written = m_settings.save(m_files.settings()); !written)
        Prompts::showError(this, written.error().message);
}

// Opens a window: const to the compiler, not in what it does.
void TMainForm::ActProfilExecute() // NOLINT(readability-make-member-function-const)
{
    if (m_profileEditor.openOnFirstProfile)
        m_profileEditor.openOnFirstProfile();
    // A profile saved in the editor makes its clocks out of date.
    refreshRowStates();
}

void TMainForm::ActVysliExecute()
{
    if (!sendUntouchedDefaults(m_list.markedSnapshot()))
        return;
    runWithProgressView(TransferKind::Send);
}

void TMainForm::ActNeaktualneExecute()
{
    // Asked before the progress view opens, so that a list that needs
    // nothing says so rather than show an empty run; the states are those
    // read ahead. The run's thread makes the choice again as the run starts.
    if (m_transferHost->isRunning()) {
        runWithProgressView(TransferKind::Send, TransferHost::SendChoice::NotUpToDate);
        return;
    }
    afterRowStates([this] {
        if (!m_rowStates->failure().isEmpty()) {
            showErrorUnder(m_rowStates->failureHeading(), m_rowStates->failure());
            return;
        }
        QList<quint64> ids;
        if (m_list.hasRecords()) {
            for (int row = 1; row < m_list.rows(); ++row)
                ids << m_list.rowId(row);
        }
        if (!m_rowStates->anyWith(ids, &ClockStates::needsSending)) {
            Prompts::showInformation(this, fileDialogTitle(SendNeededAction),
                                     m_texts.entry(NothingOutOfDate));
            return;
        }
        // The rows this send takes, marked or not.
        QList<DeviceRecord> needed;
        for (const DeviceRecord &record : m_list.allRecords()) {
            if (m_rowStates->anyWith({record.id}, &ClockStates::needsSending))
                needed.append(record);
        }
        if (!sendUntouchedDefaults(needed, UntouchedRows::All))
            return;
        runWithProgressView(TransferKind::Send, TransferHost::SendChoice::NotUpToDate);
    });
}

void TMainForm::ActPodlaPlanuExecute()
{
    auto planned = PlanSend::of(m_list, m_texts, m_files, ProgramClock::today());
    if (!planned) {
        showErrorUnder(PlanReadFailed, planned.error().message);
        return;
    }
    m_transferHost->setPlanned(planned->records, planned->logReasons());
    if (m_transferHost->isRunning()) {
        runWithProgressView(TransferKind::Send, TransferHost::SendChoice::Planned);
        return;
    }
    // The rows with the day's profiles are not what the states read ahead
    // hold: they are read apart, off this thread, before the progress view
    // opens.
    RowStates::readApart(m_reads, planned->records, m_texts, programFolder(),
                         [this, records = planned->records](const Result<QList<AddressState>> &states) {
                             if (!states) {
                                 showErrorUnder(HistoryUnreadable, states.error().message);
                                 return;
                             }
                             // The rows with the day's profiles that this send takes.
                             QSet<quint64> rows;
                             for (const AddressState &state : *states) {
                                 if (ClockStates::needsSending(state.state))
                                     rows.insert(state.rowId);
                             }
                             if (rows.isEmpty()) {
                                 Prompts::showInformation(this, fileDialogTitle(SendPlanCaption),
                                                          m_texts.entry(NothingOutOfDate));
                                 return;
                             }
                             QList<DeviceRecord> needed;
                             for (const DeviceRecord &record : records) {
                                 if (rows.contains(record.id))
                                     needed.append(record);
                             }
                             if (sendUntouchedDefaults(needed, UntouchedRows::All))
                                 runWithProgressView(TransferKind::Send, TransferHost::SendChoice::Planned);
                         });
}

void TMainForm::ActNahladExecute()
{
    // It opens at once; each send it shows is worked out as the send's run
    // would choose its clocks, the ledger read off this thread.
    auto *dialog = new SendPreviewForm(m_texts, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->preview([this](TransferHost::SendChoice choice) -> Result<TransferOrder> {
        TransferOrder order {m_list.markedSnapshot(), m_texts, programFolder(), {}, 1, TransferKind::Send};
        PlanSend planned;
        if (choice == TransferHost::SendChoice::Planned) {
            auto today = PlanSend::of(m_list, m_texts, m_files, ProgramClock::today());
            if (!today)
                return Error {m_texts.entry(PlanReadFailed) + u'\n' + today.error().message};
            planned = std::move(*today);
        }
        TransferHost::chooseSend(order, choice, m_list.allRecords(), planned.records, planned.logReasons());
        return order;
    });
    dialog->open();
}

bool TMainForm::sendUntouchedDefaults(QList<DeviceRecord> rows, UntouchedRows which)
{
    // The profiles are judged for the marked rows; a send that takes every
    // row it is given counts them all as marked.
    if (which == UntouchedRows::All) {
        for (DeviceRecord &record : rows)
            record.mark = QLatin1String(kMarked);
    }
    const QList<int> untouched = RunProfiles::untouchedDefaults(rows, m_texts, programFolder());
    if (untouched.isEmpty())
        return true;
    QStringList names;
    for (const int number : untouched)
        names.append(m_texts.profileName(number));
    return Prompts::askYesNo(this, m_texts.entry(QuestionTitle),
                             m_texts.entry(UntouchedDefaultQuestion).arg(names.join(QStringLiteral(", "))),
                             Prompts::Default::No);
}

HistoryForm *TMainForm::openHistoryForm()
{
    if (!m_list.hasRecords())
        return nullptr;
    // It opens at once and reads the ledger apart; why it cannot be read
    // shows in the window.
    auto *dialog = new HistoryForm(m_texts, m_files, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->load(m_list.record(m_zaznam->currentListRow()));
    return dialog;
}

void TMainForm::ActHistoriaExecute()
{
    if (HistoryForm *dialog = openHistoryForm())
        dialog->exec();
}

PlanForm *TMainForm::openPlanForm()
{
    // The nightly timer runs the command-line tool that lies beside this program.
    const QString cli = QFileInfo(m_options.executablePath).dir().filePath(QStringLiteral("tikvora-cli"));
    auto *dialog = new PlanForm(programFolder(), cli, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(m_texts);
    if (auto loaded = dialog->load(); !loaded) {
        delete dialog;
        showErrorUnder(PlanReadFailed, loaded.error().message);
        return nullptr;
    }
    return dialog;
}

RingsForm *TMainForm::openRingsForm()
{
    auto *dialog = new RingsForm(programFolder(), m_list, m_texts, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (auto loaded = dialog->load(); !loaded) {
        delete dialog;
        showErrorUnder(PlanReadFailed, loaded.error().message);
        return nullptr;
    }
    return dialog;
}

void TMainForm::ActKedyZvoniExecute()
{
    if (RingsForm *dialog = openRingsForm())
        dialog->exec();
}

void TMainForm::ActPlanExecute()
{
    PlanForm *dialog = openPlanForm();
    if (dialog == nullptr)
        return;
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (!dialog->note().isEmpty())
            showStatusHint(dialog->note());
    });
    dialog->exec();
}

void TMainForm::ActTestExecute()
{
    runWithProgressView(TransferKind::Probe);
}

void TMainForm::runWithProgressView(TransferKind kind, TransferHost::SendChoice choice)
{
    TViewForm *viewer = m_windows.viewForm;
    if (viewer) {
        viewer->clearLines();
        viewer->setProgressVisible(true);
        viewer->expectRun();
    }
    if (kind == TransferKind::Probe)
        m_transferHost->requestProbe();
    else
        m_transferHost->requestSend(choice);
    if (viewer)
        viewer->exec();
}

ActionContext TMainForm::actionContext()
{
    return ActionContext {this, m_texts, m_files};
}

QString TMainForm::fileDialogTitle(int captionEntry)
{
    return actionContext().title(captionEntry);
}

void TMainForm::showErrorUnder(int headingEntry, const QString &reason)
{
    actionContext().showErrorUnder(headingEntry, reason);
}

void TMainForm::ActExportExecute()
{
    CsvDialogs::exportList(actionContext(), m_list);
}

void TMainForm::ActImportExecute()
{
    CsvDialogs::importList(actionContext(), m_list, *m_zaznam, [this] { return saveList(); });
}

SetupDialogs::Window TMainForm::setupWindow()
{
    return {[this] { return saveList(); }, [this] { reloadSetup(); },
            [this](const QString &note) { showStatusHint(note); },
            [this](bool busy) {
                action("ActZaloha")->setEnabled(!busy);
                action("ActObnov")->setEnabled(!busy);
            }};
}

void TMainForm::ActZalohaExecute()
{
    SetupDialogs::backup(actionContext(), setupWindow(), m_setupWork);
}

void TMainForm::ActObnovExecute()
{
    SetupDialogs::restore(actionContext(), setupWindow());
}

void TMainForm::applySettings(const Settings &settings)
{
    m_settings = settings;
    m_transferHost->setPort(m_settings.port);
    m_transferHost->setConnections(m_settings.connections);
    m_transferHost->setHistoryDays(m_settings.historyDays);
    m_transferHost->setMetricsFile(FleetMetrics::fileFromSettings(m_files.settings(), m_files.folder()));
}

void TMainForm::reloadSetup()
{
    applySettings(Settings::loadOrDefaults(m_files.settings()));
    const Result<void> loaded = m_list.load(m_files.list(), m_texts);
    m_zaznam->setCurrentRowQuietly(1);
    if (!loaded) {
        Prompts::showError(this, loaded.error().message);
        return;
    }
    // The list is what the file holds now. The profile editor reads its
    // files whenever it opens, and the texts take effect at the next start,
    // as after any edit of the text file.
    m_listChangedSinceSave = false;
    // The profiles and the ledger may be others now too.
    refreshRowStates();
}
