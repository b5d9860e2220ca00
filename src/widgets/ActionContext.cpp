/*
 * Wraps the boxes and file choosers an action needs, so that callers pass text entry numbers and
 * the parent window and wording come from the context.
 */
#include "widgets/ActionContext.h"

#include "platform/FolderFiles.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/PlainText.h"
#include "widgets/Prompts.h"

QString ActionContext::title(int captionEntry) const
{
    // A menu caption such as "&Export" would otherwise show its "&" in the title.
    return PlainText::withoutAccessKey(texts.entry(captionEntry));
}

void ActionContext::showErrorUnder(int headingEntry, const QString &reason) const
{
    Prompts::showError(parent, texts.entry(headingEntry) + u'\n' + reason);
}

bool ActionContext::outputAllowed(const QString &path) const
{
    // The box is shown here, so a caller that gets false only has to give up.
    const auto own = files.refuseAsOutput(path);
    if (!own)
        showErrorUnder(OwnFileChosen, own.error().message);
    return own.ok();
}

QString ActionContext::chooseFile(FileDialogs::Purpose purpose, int captionEntry, int filterEntry,
                                  const QString &suggestedName) const
{
    return FileDialogs::choose(parent, purpose, title(captionEntry), texts.entry(filterEntry), suggestedName);
}
