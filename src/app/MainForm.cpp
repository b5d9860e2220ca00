#include "app/MainForm.h"

#include "app/HelpFile.h"
#include "app/NastavForm.h"
#include "app/ViewForm.h"
#include "devices/ui/CsvDialogs.h"
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "ledger/ui/HistoryForm.h"
#include "plan/PlanSend.h"
#include "plan/ui/PlanForm.h"
#include "texts/TextEntry.h"
#include "transfer/FleetMetrics.h"
#include "transfer/ProgramFolder.h"
#include "transfer/RowStates.h"
#include "transfer/RunProfiles.h"
#include "widgets/ActionContext.h"
#include "widgets/Hint.h"
#include "widgets/ImageList.h"
#include "widgets/PlainText.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextStream>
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

// The menus' items, top to bottom; nullptr is a separator.
const std::initializer_list<const char *> kMenuItems[4] = {
    {"ActExport", "ActImport", nullptr, "ActZaloha", "ActObnov", nullptr, "ActEnd"},
    {"ActPridat", "ActPrec", "ActUpravit", "ActHistoria", nullptr, "ActVsetko", "ActZrus", "ActChybne",
     nullptr, "ActLog"},
    {"ActKomunikacia", "ActProfil", "ActPlan", nullptr, "ActTest", "ActVysli", "ActNeaktualne",
     "ActPodlaPlanu"},
    {"ActObsah", "ActAbout"},
};
const std::initializer_list<const char *> kToolBarItems = {
    "ActPridat", "ActPrec",  "ActUpravit",    nullptr,     "ActProfil", "ActLog",   nullptr,
    "ActTest",   "ActVysli", "ActNeaktualne", "ActChybne", nullptr,     "ActObsah",
};
// The grid's context menu: what is done to the row under the mouse.
const std::initializer_list<const char *> kGridMenuItems = {"ActUpravit", "ActHistoria"};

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
    {"ActHistoria", "Upravy", ImageList::kNone, HistoryAction, &TMainForm::ActHistoriaExecute},
    {"ActNeaktualne", "Nastavenie", ImageList::kSendNeeded, SendNeededAction,
     &TMainForm::ActNeaktualneExecute},
    {"ActPodlaPlanu", "Nastavenie", ImageList::kNone, SendPlanCaption, &TMainForm::ActPodlaPlanuExecute},
};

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
    layout->addWidget(m_zaznam);
    setCentralWidget(centre);
    connect(m_zaznam, &DeviceGrid::cellSelected, this, &TMainForm::ZaznamSelectCell);
    createGridMenu();
    watchRowStates();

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
    applySettings(opened->settings);
    m_zaznam->setModel(&m_list);
    // The list as read is no change: an unchanged list is not written at
    // close (a read-only folder closes at once, and the file keeps its bytes).
    m_listChangedSinceSave = false;
    refreshRowStates();
    return {};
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
    for (int m = 0; m < 4; ++m) {
        QMenu *menu = menuBar()->addMenu(TextTable::builtIn().entry(kMenuEntries[m]));
        menu->setObjectName(QLatin1String(kMenuNames[m]));
        for (const char *item : kMenuItems[m]) {
            if (item)
                menu->addAction(action(item));
            else
                menu->addSeparator();
        }
        m_menus[m] = menu;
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
    for (const char *item : kGridMenuItems)
        m_gridMenu->addAction(action(item));
    m_zaznam->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_zaznam, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu acts on the row under the mouse; moving there leaves its
        // mark as it is.
        const QModelIndex index = m_zaznam->indexAt(pos);
        if (index.isValid())
            m_zaznam->setCurrentRowQuietly(index.row() + 1);
        m_gridMenu->popup(m_zaznam->viewport()->mapToGlobal(pos));
    });
}

void TMainForm::watchRowStates()
{
    m_zaznam->showRowStates(m_list, *m_rowStates, m_texts);
    connect(m_rowStates, &RowStates::updated, this, [this] {
        if (!m_rowStates->failure().isEmpty())
            showStatusHint(m_texts.entry(HistoryUnreadable) + u' ' + m_rowStates->failure());
        m_zaznam->viewport()->update();
    });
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
    for (int m = 0; m < 4; ++m)
        m_menus[m]->setTitle(m_texts.entry(kMenuEntries[m]));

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

Result<void> TMainForm::saveList()
{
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
        if (auto saved = saveList(); !saved)
            showStatusHint(m_texts.entry(ListSaveFailed) + u' ' + saved.error().message);
    });
}

Result<void> TMainForm::saveListIfChanged()
{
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
        QTextStream(stderr) << "Tikvora: closed without saving the device list: " << failure.message << '\n';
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
    // Onto the new clock without a report: a report would toggle its mark,
    // which starts empty.
    if (row != current)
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
    if (!Prompts::askYesNo(this, m_texts.entry(QuestionTitle), m_texts.entry(RemoveQuestion)))
        return;
    // Rows selected together (a Shift-click, a drag) all go, bottom up, and
    // the grid stays where the first of them was, no mark touched.
    QList<int> selected;
    for (const QModelIndex &index : m_zaznam->selectionModel()->selectedRows())
        selected.append(index.row() + 1);
    if (selected.size() > 1) {
        std::sort(selected.begin(), selected.end(), std::greater<>());
        m_zaznam->withoutReports([&] {
            for (const int row : std::as_const(selected))
                m_list.removeRow(row);
        });
        m_zaznam->setCurrentRowQuietly(std::min(selected.last(), m_list.rows() - 1));
        return;
    }
    const int row = m_zaznam->currentListRow();
    std::optional<int> current;
    m_zaznam->withoutReports([&] { current = m_list.removeRow(row); });
    if (!current)
        return; // the only clock was blanked into the placeholder row
    if (*current != row)
        m_zaznam->moveCurrentRow(*current); // toggles the mark of the row above, as moving there does
    else
        m_zaznam->setCurrentRowQuietly(row);
}

void TMainForm::ActVsetkoExecute()
{
    for (int row = 1; row < m_list.rows(); ++row)
        m_list.setCell(DeviceList::MarkColumn, row, QString::fromLatin1(kMarked));
}

void TMainForm::ActZrusExecute()
{
    for (int row = 1; row < m_list.rows(); ++row)
        m_list.setCell(DeviceList::MarkColumn, row, QString());
}

void TMainForm::ActChybneExecute()
{
    // Each clock's own state from the ledger, not its row's status cell: a
    // range row is marked when any of its clocks failed or was not reached,
    // and a row never sent is marked too.
    const auto rows = RowStates::rowsToRetry(m_list.allRecords(), m_texts, programFolder());
    if (!rows) {
        Prompts::showError(this, rows.error().message);
        return;
    }
    m_list.markExactly(*rows);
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
    if (!anythingToSend(m_list.allRecords(), SendNeededAction))
        return;
    runWithProgressView(TransferKind::Send, TransferHost::SendChoice::NotUpToDate);
}

void TMainForm::ActPodlaPlanuExecute()
{
    auto planned = PlanSend::of(m_list, m_texts, m_files, QDate::currentDate());
    if (!planned) {
        showErrorUnder(PlanReadFailed, planned.error().message);
        return;
    }
    if (!anythingToSend(planned->records, SendPlanCaption))
        return;
    m_transferHost->setPlanned(std::move(planned->records), planned->logReasons());
    runWithProgressView(TransferKind::Send, TransferHost::SendChoice::Planned);
}

bool TMainForm::sendUntouchedDefaults(const QList<DeviceRecord> &rows)
{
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

bool TMainForm::anythingToSend(const QList<DeviceRecord> &rows, int captionEntry)
{
    // Asked before the progress view opens, so that a list that needs
    // nothing says so rather than show an empty run. During a run the
    // choice is made again as the next run starts.
    if (m_transferHost->isRunning())
        return true;
    const auto needed = RowStates::anyNeedsSending(rows, m_texts, programFolder());
    if (!needed) {
        showErrorUnder(HistoryUnreadable, needed.error().message);
        return false;
    }
    if (*needed)
        return true;
    Prompts::showInformation(this, fileDialogTitle(captionEntry), m_texts.entry(NothingOutOfDate));
    return false;
}

void TMainForm::ActHistoriaExecute()
{
    if (!m_list.hasRecords())
        return;
    auto *dialog = new HistoryForm(m_texts, m_files, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (auto loaded = dialog->load(m_list.record(m_zaznam->currentListRow())); !loaded) {
        delete dialog;
        showErrorUnder(HistoryUnreadable, loaded.error().message);
        return;
    }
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
            [this](const QString &note) {
                showStatusHint(note);
            }};
}

void TMainForm::ActZalohaExecute()
{
    SetupDialogs::backup(actionContext(), setupWindow());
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
    Result<void> loaded;
    m_zaznam->withoutReports([&] { loaded = m_list.load(m_files.list(), m_texts); });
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
