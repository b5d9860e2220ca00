#pragma once

#include "platform/Result.h"

#include <functional>

struct ActionContext;
class DeviceGrid;
class DeviceList;

// The export of the device list to a CSV file and its import as the window
// offers them: the file chooser, the question how to take the clocks in,
// and the boxes that say what was done or why not.
class CsvDialogs
{
public:
    CsvDialogs() = delete;

    // An error box lists at most this many problems of a refused import.
    static constexpr int kMaxShownImportProblems = 20;

    static void exportList(const ActionContext &context, const DeviceList &list);
    // The list is saved at once (saveList); one that cannot be saved stays
    // on screen and is saved again at close, as after any other change.
    static void importList(const ActionContext &context, DeviceList &list, DeviceGrid &grid,
                           const std::function<Result<void>()> &saveList);
};
