#pragma once

#include "app/HelpFile.h"
#include "app/StartOptions.h"
#include "backup/ui/SetupDialogs.h"
#include "devices/DeviceList.h"
#include "platform/ApartReads.h"
#include "platform/FolderChannel.h"
#include "platform/FolderFiles.h"
#include "platform/Result.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferKind.h"
#include "transfer/TransferTiming.h"

#include <QHash>
#include <QMainWindow>
#include <QPair>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct ActionContext;
class DeviceGrid;
class FolderLock;
class HistoryForm;
class ListSummary;
class QComboBox;
class QDialog;
class QFileSystemWatcher;
class QThread;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QMenu;
class QToolBar;
class PlanForm;
class RingsForm;
class RowStates;
class TNastavForm;
class TransferPause;
class TViewForm;
class TVlozForm;

// The main window: the device list with its menu, tool bar and status bar,
// and the state the other windows and the transfer share (texts, program
// folder, log path, port, send request). Handlers carry the names of the
// actions and events they serve.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize {1155, 655};
    static constexpr int kStatusPanelWidths[3] = {450, 150, 50};
    static constexpr int kToolBarSeparatorWidth = 32;
    static constexpr QSize kToolButtonSize {32, 30};

    // Builds the window from its design and works out the program folder,
    // the settings file and the log file; construct() reads them.
    explicit TMainForm(const StartOptions &options, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The construction steps that read files: the texts, the folder's lock
    // (another program on the same folder fails the start), the port from
    // the settings file and the device list. A file that exists but cannot
    // be read fails, naming the file.
    Result<void> construct();

    // The dialogs the handlers show, created after the main window.
    struct Windows
    {
        TNastavForm *nastavForm = nullptr;
        TVlozForm *vlozForm = nullptr;
        TViewForm *viewForm = nullptr;
        QDialog *abb = nullptr; // the About box
    };
    void setWindows(const Windows &windows);

    // The profile editor slots in through these; each may be empty.
    struct ProfileEditor
    {
        // ActProfil: the editor on profile 1, modal.
        std::function<void()> openOnFirstProfile;
        // Start-up: make sure the ten profile files exist.
        std::function<Result<void>()> createProfiles;
        // LoadTextTable's part for the editor and the schedule dialog.
        std::function<void(const TextTable &)> applyTexts;
    };
    void setProfileEditor(ProfileEditor editor);

    // The pacing of the transfer thread and its pauses, before the first
    // show (tests).
    void setTransferTiming(const TransferTiming &timing) { m_transferTiming = timing; }
    void setTransferPause(std::shared_ptr<TransferPause> pause) { m_transferPause = std::move(pause); }

    // Opens the help document with the desktop's viewer; true when started.
    using HelpOpener = HelpFile::Opener;
    void setHelpOpener(HelpOpener opener);

    // Shared state.
    const TextTable &texts() const { return m_texts; }
    const FolderFiles &files() const { return m_files; }
    const QString &programFolder() const { return m_files.folder(); }
    QString settingsPath() const { return m_files.settings(); }
    QString logPath() const { return m_files.log(); }
    const Settings &settings() const { return m_settings; }
    qint32 port() const { return m_settings.port; }
    qint32 connections() const { return m_settings.connections; }
    DeviceList &deviceList() { return m_list; }
    DeviceGrid *grid() const { return m_zaznam; }
    QLabel *statusPanel(int index) const { return m_statusPanels.at(index); }
    QString helpPath() const;
    // Each row's state, read ahead for the status cells' marks.
    RowStates *rowStates() const { return m_rowStates; }
    // No reading of the states is asked for or under way.
    bool rowStatesSettled() const;
    QMenu *gridMenu() const { return m_gridMenu; }
    // The search box, the state filter and the summary in the status bar.
    QLineEdit *searchBox() const { return m_searchBox; }
    QComboBox *stateFilter() const { return m_stateFilter; }
    ListSummary *summary() const { return m_summary; }

    // The transfer's side on the main thread: the send request, the hand-off
    // and the reports.
    TransferHost *transferHost() const { return m_transferHost.get(); }
    bool isTransferRunning() const;

    // Start-up and shut-down.
    void FormShow();
    // Puts the texts, read at construction, into every window.
    void LoadTextTable();
    // A termination signal: ends open dialogs as cancelled, then closes
    // like the close box, but never stays open: a list that cannot be saved
    // is given up, and the terminal told so.
    void closeLikeCloseBox();

    // Handlers.
    void ActEndExecute();
    void ActPridatExecute();
    void ActPrecExecute();
    void ActUpravitExecute();
    void ActVsetkoExecute();
    void ActZrusExecute();
    void ActChybneExecute();
    // The search box takes the keyboard, its text selected.
    void ActFindExecute();
    // The marks and the profile of the selected rows (several at once).
    void ActMarkSelectedExecute();
    void ActUnmarkSelectedExecute();
    void assignProfile(int number);
    void ActLogExecute();
    void ActObsahExecute();
    void ActAboutExecute();
    void ActKomunikaciaExecute();
    void ActProfilExecute();
    void ActVysliExecute();
    // A send of every clock of the list that does not hold its row's
    // profile as it is now: a range only those of its addresses.
    void ActNeaktualneExecute();
    // A send of today's profile by the week plan to every clock of the list
    // that does not hold it yet, as the nightly send does.
    void ActPodlaPlanuExecute();
    void ActNahladExecute();
    // The history window of the current row.
    void ActHistoriaExecute();
    // The connection test of the marked clocks, shown as a send is.
    void ActTestExecute();
    void ActExportExecute();
    void ActImportExecute();
    void ActZalohaExecute();
    void ActObnovExecute();
    void ActPlanExecute();
    void ActKedyZvoniExecute();
    // The week plan's window on this folder, read and ready to show (it
    // deletes itself when closed); none when the plan cannot be read, which
    // is then shown.
    PlanForm *openPlanForm();
    // The rings window, today's rings shown; nullptr (and said) when the
    // plan cannot be read.
    RingsForm *openRingsForm();
    // The history window of the current row, not shown yet, its read of
    // the ledger under way; none when the list is empty.
    HistoryForm *openHistoryForm();
    // The rows a send's default-profile question looks at.
    enum class UntouchedRows
    {
        Marked, // a send of the marked rows
        All, // a send that takes every row it is given
    };
    // Whether to send when clocks would get the untouched default profile
    // (asked, No the default); true when none would.
    bool sendUntouchedDefaults(QList<DeviceRecord> rows, UntouchedRows which = UntouchedRows::Marked);
    void ZaznamSelectCell(int column, int row);
    // Space in the grid: the rows' marks become the opposite of the
    // current row's.
    void ZaznamMarksToggled(const QList<int> &rows, int currentRow);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public:
    // An action as designed (defined with the table of the actions).
    struct ActionDesign;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createGridMenu();
    // The search box and the state filter above the grid.
    void createFindBar(QVBoxLayout *layout);
    // The commands' shortcuts and the menus' access keys.
    void createShortcuts();
    void giveAccessKeys();
    // The summary, worked out again once the events going on are done.
    void updateSummary();
    // Runs `act` once the row states are read for the list as it is: at
    // once when they are, else when the reading under way ends. The
    // window's thread never waits for them.
    void afterRowStates(std::function<void()> act);
    // The profiles and the ledger changed on disk (another program, a
    // nightly send): the states are read again.
    void watchFolderFiles();
    void folderFilesChanged();
    void setMarks(const QList<int> &rows, bool marked);
    // The status cells' marks from the row states, and what makes the
    // states be read again.
    void watchRowStates();
    // Listens for the nightly send by the plan while the folder is held,
    // and carries it out: once, after a run under way, answering when done.
    void takeNightlySends();
    void sendByThePlanAsked(const std::shared_ptr<FolderChannel::Request> &request);
    // Reads the row states again, off this thread, once the events going
    // on are done.
    void refreshRowStates();
    QAction *action(const char *name) const;
    void setHint(QAction *action, const QString &hint);
    void showStatusHint(const QString &text);
    Result<void> saveList();
    // Saves the list once the events going on are done, unless a run is on.
    void saveListSoon();
    // The save after a change writes on a thread of its own, from the lines
    // taken as it starts; a change meanwhile is saved after it. A save that
    // must be done now (closing, an import, a backup) waits for it first.
    void saveListInBackground();
    void finishBackgroundSave();
    // Closing: only a list that changed (or whose file is gone) is written.
    Result<void> saveListIfChanged();
    // A save at closing failed: whether to close all the same (asked, with
    // the reason; always after a termination signal).
    bool closeWithoutSaving(const Error &failure);
    // What the folder's dialogs (CSV, backup, restore) need of the window.
    ActionContext actionContext();
    // What a backup and a restore do to the window around them.
    SetupDialogs::Window setupWindow();
    QString fileDialogTitle(int captionEntry);
    // The heading entry above the reason, in one error box.
    void showErrorUnder(int headingEntry, const QString &reason);
    // The settings (read by the caller, which decides how a bad file
    // counts), for the window and the transfer.
    void applySettings(const Settings &settings);
    // After a restore: the settings, the device list.
    void reloadSetup();
    void startTransfer();
    void stopTransfer();
    // Asks for a run of this kind and shows its progress in the log viewer.
    void runWithProgressView(TransferKind kind,
                             TransferHost::SendChoice choice = TransferHost::SendChoice::Marked);

    // Declared first, so released last: after the list is saved and the
    // transfer thread has written its last log line.
    std::unique_ptr<FolderLock> m_folderLock;
    // Where the nightly timer's send by the plan is handed to this window.
    FolderChannel *m_nightlySends = nullptr;
    StartOptions m_options;
    FolderFiles m_files;
    TextTable m_texts;
    DeviceList m_list;
    bool m_listChangedSinceSave = false;
    bool m_saveQueued = false;
    std::unique_ptr<QThread> m_saveThread;
    std::shared_ptr<std::optional<Result<void>>> m_saveOutcome;
    bool m_saveAgain = false;
    // A termination signal asked for the close.
    bool m_terminating = false;
    Settings m_settings;
    bool m_shown = false;

    DeviceGrid *m_zaznam = nullptr;
    RowStates *m_rowStates = nullptr;
    bool m_rowStatesQueued = false;
    QList<std::function<void()>> m_afterRowStates;
    QFileSystemWatcher *m_folderWatcher = nullptr;
    QHash<QString, QPair<qint64, qint64>> m_folderFileStamps; // path: modified (ms), size
    QLineEdit *m_searchBox = nullptr;
    QComboBox *m_stateFilter = nullptr;
    QLabel *m_stateFilterLabel = nullptr;
    ListSummary *m_summary = nullptr;
    bool m_summaryQueued = false;
    QMenu *m_profileMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    std::array<QMenu *, 4> m_menus {};
    std::array<QLabel *, 3> m_statusPanels {};
    QList<QAction *> m_actions;

    Windows m_windows;
    ProfileEditor m_profileEditor;
    HelpOpener m_openHelp;

    // Declared after the list and the texts, which the host and its thread
    // refer to: it goes before what it uses.
    std::unique_ptr<TransferHost> m_transferHost;
    TransferTiming m_transferTiming;
    std::shared_ptr<TransferPause> m_transferPause;
    // What the actions read of the ledger apart from this thread (the send
    // preview, the states of the plan's rows). Last: it goes first, when the
    // window has gone, stopping the reads under way.
    ApartReads m_reads;
    // A backup made apart from this thread; it goes with the window too.
    ApartReads m_setupWork;
};
