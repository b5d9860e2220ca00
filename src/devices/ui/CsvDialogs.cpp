/*
 * Takes the operator through an export or an import of the clocks, one step after another, where a
 * cancelled or failed step ends the action. An import reads and judges the whole file first, then
 * asks, and only then changes the list, so leaving at any earlier step keeps the list as it was.
 * The change is made in memory before the caller's save function runs.
 */
#include "devices/ui/CsvDialogs.h"

#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "devices/ui/DeviceGrid.h"
#include "platform/FolderFiles.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/ActionContext.h"
#include "widgets/Prompts.h"

#include <QDir>

void CsvDialogs::exportList(const ActionContext &context, const DeviceList &list)
{
    const QString path = context.chooseFile(FileDialogs::Purpose::Save, ExportCaption, CsvFileFilter,
                                            context.files.inFolder(QStringLiteral("List.csv")));
    if (path.isEmpty() || !context.outputAllowed(path))
        return;
    if (auto written = DeviceCsv::write(path, list); !written) {
        Prompts::showError(context.parent, written.error().message);
        return;
    }
    // The number told is of clocks, not of rows: a range row counts once for each of its
    // addresses.
    Prompts::showInformation(
        context.parent, context.title(ExportCaption),
        Wording::fill(context.texts.entry(ExportDone),
                      {QDir::toNativeSeparators(path), QString::number(list.clockCount())}));
}

void CsvDialogs::importList(const ActionContext &context, DeviceList &list, DeviceGrid &grid,
                            const std::function<Result<void>()> &saveList)
{
    const QString path = context.chooseFile(FileDialogs::Purpose::Open, ImportCaption, CsvFileFilter);
    if (path.isEmpty())
        return;
    const TextTable &texts = context.texts;
    const auto import = DeviceCsv::read(path, texts, list.encoding());
    if (!import) {
        context.showErrorUnder(ImportRefused, import.error().message);
        return;
    }
    // One problem refuses the whole file, so a list never takes in only the good rows of a faulty
    // one.
    if (import->hasProblems()) {
        Prompts::showError(context.parent, DeviceCsv::describeAll(*import, texts, kMaxShownImportProblems));
        return;
    }
    // A file of its header alone adds nothing: all it can do is empty the
    // list, which is asked first. Otherwise add, replace, or neither: adding
    // loses nothing and is what Enter does, and Esc and the close box change
    // nothing. The question says how many clocks each choice leaves.
    bool replace = true;
    if (import->records.isEmpty()) {
        if (!Prompts::askYesNo(context.parent, texts.entry(QuestionTitle),
                               texts.entry(ImportEmptiesListQuestion)))
            return;
    } else {
        // The values stand for the positions of the three button texts given to askChoice() below,
        // so the two orders must change together.
        enum Answer : int
        {
            Append,
            Replace,
            Cancel,
        };
        // The counts follow the order of the buttons: with 10 clocks in the list and 4 in the file
        // they are 14 after adding, 4 after replacing and 10 after cancelling.
        const qint64 now = list.clockCount();
        const qint64 imported = DeviceList::clockCount(import->records);
        const QString counts =
            Wording::fill(texts.entry(ImportChoiceCounts),
                          {QString::number(now + imported), QString::number(imported), QString::number(now)});
        const int answer = Prompts::askChoice(
            context.parent, texts.entry(QuestionTitle),
            texts.entry(ImportChoiceQuestion) + QStringLiteral("\n\n") + counts,
            {texts.entry(ImportAppendButton), texts.entry(ImportReplaceButton), texts.entry(CancelCaption)});
        if (answer != Replace && answer != Append)
            return;
        replace = answer == Replace;
    }
    if (replace)
        list.replaceRecords(import->records);
    else
        list.appendRecords(import->records);
    // The former current row may now hold another clock or be gone. Row 1 exists even after
    // replacing with nothing, as the placeholder row stays. Adding moves no row, so there the
    // current row is kept.
    if (replace)
        grid.setCurrentRowQuietly(1);
    if (auto saved = saveList(); !saved)
        Prompts::showError(context.parent, saved.error().message);
}
