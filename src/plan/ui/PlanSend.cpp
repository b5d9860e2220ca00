/*
 * Works out, for one date, which records the saved week plan sends and the log line that explains
 * each, or passes on the error of a plan file that cannot be read.
 */
#include "plan/ui/PlanSend.h"

#include "plan/PlanChoice.h"
#include "plan/PlanFile.h"
#include "plan/PlanWording.h"
#include "platform/FolderFiles.h"

Result<PlanSend> PlanSend::of(const DeviceList &list, const TextTable &texts, const FolderFiles &files,
                              const QDate &date)
{
    const auto loaded = PlanFile::load(files.plan());
    if (!loaded)
        return loaded.error();
    PlanSend send;
    // Every row counts, marked or not, as in the nightly send.
    for (const PlanChoice::Planned &entry : PlanChoice::records(list, loaded->plan, date, texts, false)) {
        send.records.append(entry.record);
        // A row without a reason is still sent; it just has no line.
        if (!entry.reason.isEmpty())
            send.reasons.insert(
                entry.record.id,
                PlanWording::forLog(entry.record.address + QStringLiteral("  ") + entry.reason));
    }
    return send;
}
