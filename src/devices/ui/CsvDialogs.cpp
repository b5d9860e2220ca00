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
    const int clocks = list.hasRecords() ? list.rows() - 1 : 0;
    Prompts::showInformation(context.parent, context.title(ExportCaption),
                             Wording::fill(context.texts.entryOrBuiltIn(ExportDone),
                                           {QDir::toNativeSeparators(path), QString::number(clocks)}));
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
    if (import->hasProblems()) {
        Prompts::showError(context.parent, DeviceCsv::describeAll(*import, texts, kMaxShownImportProblems));
        return;
    }
    // A file of its header alone adds nothing: all it can do is empty the
    // list, which is asked first. Otherwise replace, add, or neither: Esc
    // and the close box change nothing.
    bool replace = true;
    if (import->records.isEmpty()) {
        if (!Prompts::askYesNo(context.parent, texts.entry(QuestionTitle),
                               texts.entry(ImportEmptiesListQuestion)))
            return;
    } else {
        enum Answer : int
        {
            Replace,
            Append,
            Cancel,
        };
        const int answer = Prompts::askChoice(
            context.parent, texts.entry(QuestionTitle), texts.entryOrBuiltIn(ImportChoiceQuestion),
            {texts.entryOrBuiltIn(ImportReplaceButton), texts.entryOrBuiltIn(ImportAppendButton),
             texts.entryOrBuiltIn(CancelCaption)});
        if (answer != Replace && answer != Append)
            return;
        replace = answer == Replace;
    }
    if (replace)
        list.replaceRecords(import->records);
    else
        list.appendRecords(import->records);
    if (replace)
        grid.setCurrentRowQuietly(1);
    if (auto saved = saveList(); !saved)
        Prompts::showError(context.parent, saved.error().message);
}
