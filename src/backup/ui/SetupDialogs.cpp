#include "backup/ui/SetupDialogs.h"

#include "backup/SetupBackup.h"
#include "backup/SetupRestore.h"
#include "ledger/Ledger.h"
#include "platform/ApartReads.h"
#include "platform/FolderFiles.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/ActionContext.h"
#include "widgets/Prompts.h"

#include <QDateTime>
#include <QDir>

void SetupDialogs::backup(const ActionContext &context, const Window &window, ApartReads &work)
{
    const QString path = context.chooseFile(FileDialogs::Purpose::Save, BackupCaption, BackupFileFilter,
                                            context.files.inFolder(QStringLiteral("Tikvora.zip")));
    if (path.isEmpty() || !context.outputAllowed(path))
        return;
    // The backup holds the list as the window shows it.
    if (auto saved = window.saveList(); !saved) {
        context.showErrorUnder(BackupFailed, saved.error().message);
        return;
    }
    window.busy(true);
    window.showStatus(context.texts.entry(BackupUnderWay));
    work.start([files = SetupFiles(context.files),
                path] { return SetupBackup::write(files, path, false, &ApartReads::stopAsked); },
               [parent = context.parent, texts = context.texts, folder = context.files, window,
                path](const Result<void> &written) {
                   const ActionContext done {parent, texts, folder};
                   window.showStatus({});
                   window.busy(false);
                   if (!written) {
                       done.showErrorUnder(BackupFailed, written.error().message);
                       return;
                   }
                   Prompts::showInformation(
                       parent, done.title(BackupCaption),
                       Wording::fill(texts.entry(BackupDone), {QDir::toNativeSeparators(path)}));
               });
}

void SetupDialogs::restore(const ActionContext &context, const Window &window)
{
    const QString path = context.chooseFile(FileDialogs::Purpose::Open, RestoreCaption, BackupFileFilter);
    if (path.isEmpty())
        return;
    const SetupFiles files(context.files);
    const auto checked = SetupRestore::check(path, files);
    if (!checked) {
        context.showErrorUnder(RestoreRefused, checked.error().message);
        return;
    }
    // It replaces the list, the profiles and the settings: only when asked.
    if (!Prompts::askYesNo(
            context.parent, context.texts.entry(QuestionTitle),
            Wording::fill(context.texts.entry(RestoreQuestion), {QDir::toNativeSeparators(path)})))
        return;
    // The list as the window shows it belongs to the set-up that the safety
    // copy keeps.
    if (auto saved = window.saveList(); !saved) {
        context.showErrorUnder(RestoreRefused, saved.error().message);
        return;
    }
    // It runs on the window's thread (the window must not save its list
    // meanwhile): the safety copy's reading of a ledger that another program
    // holds waits only briefly, then takes the file as it is.
    const auto applied = [&] {
        const Ledger::BriefWaits brief;
        return SetupRestore::apply(*checked, files, QDateTime::currentDateTime());
    }();
    // After a failure the files were put back: reload either way, so that the
    // window shows what the folder holds.
    window.reload();
    if (!applied) {
        context.showErrorUnder(RestoreFailed, applied.error().message);
        return;
    }
    // The status bar would cut the path short and the next hint overwrite
    // it: the operator reads where the safety copy is in a box.
    QString told = Wording::fill(context.texts.entry(RestoreDone), {QDir::toNativeSeparators(path)});
    if (!applied->isEmpty()) {
        const QString note =
            context.texts.entry(SafetyBackupNote) + u' ' + QDir::toNativeSeparators(*applied);
        window.showStatus(note);
        told += u'\n' + note;
    }
    Prompts::showInformation(context.parent, context.title(RestoreCaption), told);
}
