#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>

struct ActionContext;

// The backup and the restore of the set-up as the window offers them: the
// file chooser, the question before a restore, and the boxes that say what
// was done or why not.
class SetupDialogs
{
public:
    SetupDialogs() = delete;

    // What the window does around them.
    struct Window
    {
        // Saves the list as the window shows it: the backup holds it, and a
        // restore's safety copy keeps it.
        std::function<Result<void>()> saveList;
        // Reads the folder's set-up again after a restore, failed or not, so
        // that the window shows what the folder holds.
        std::function<void()> reload;
        // A note in the window's status bar.
        std::function<void(const QString &)> showStatus;
    };

    static void backup(const ActionContext &context, const Window &window);
    static void restore(const ActionContext &context, const Window &window);
};
