#pragma once

#include "widgets/FileDialogs.h"

#include <QString>

class FolderFiles;
class QWidget;
class TextTable;

// What an action of the main window that works on the folder's files needs
// of the window, so that each subsystem's dialogs carry the action out on
// their own: the window that boxes are centred on, the texts, and the
// folder. Holds references: it lives no longer than the action.
struct ActionContext
{
    QWidget *parent = nullptr;
    const TextTable &texts;
    const FolderFiles &files;

    // The caption of the action as a file dialog's or a box's title.
    [[nodiscard]] QString title(int captionEntry) const;
    // An error box: the heading entry, and the reason below it.
    void showErrorUnder(int headingEntry, const QString &reason) const;
    // False, after an error box, for an output path that is one of the
    // folder's own files (a backup or an export must not replace them).
    [[nodiscard]] bool outputAllowed(const QString &path) const;
    // The file chooser under the action's caption; empty when cancelled.
    [[nodiscard]] QString chooseFile(FileDialogs::Purpose purpose, int captionEntry, int filterEntry,
                                     const QString &suggestedName = QString()) const;
};
