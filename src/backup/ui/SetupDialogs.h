#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>

class ApartReads;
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
        // Told when a backup starts (true) and when it has ended (false):
        // meanwhile the window offers no other backup or restore.
        std::function<void(bool)> busy;
    };

    // The archive is made as one of `work`, apart from the window's thread
    // (its copy of the ledger waits while another program holds the
    // ledger); the box that says how it went comes when it is done, while
    // the owner of `work` lives.
    static void backup(const ActionContext &context, const Window &window, ApartReads &work);
    static void restore(const ActionContext &context, const Window &window);
};
