#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "texts/TextTable.h"

int FuzzTargets::deviceCsv(const std::uint8_t *data, std::size_t size)
{
    // Without texts every profile name is empty, so a row with an empty
    // profile cell names a profile and can be taken.
    const TextTable texts;
    const DeviceCsv::Import import = DeviceCsv::parse(fuzzBytes(data, size), texts);
    for (const DeviceCsv::Problem &problem : import.problems)
        fuzzCheck(problem.line >= 1, "a problem names its line");
    if (!import.problems.isEmpty())
        return 0;

    // What was taken, exported and imported again, is what the list holds.
    DeviceList list;
    list.replaceRecords(import.records);
    for (const QChar separator : {QChar(u';'), QChar(u',')}) {
        const auto exported = DeviceCsv::toBytes(list, separator);
        fuzzCheck(exported.ok(), "a list can be exported");
        const DeviceCsv::Import again = DeviceCsv::parse(*exported, texts);
        fuzzCheck(again.problems.isEmpty(), "an exported list imports without problems");
        DeviceList reloaded;
        reloaded.replaceRecords(again.records);
        fuzzCheck(reloaded.lines() == list.lines(), "export and import change nothing");
    }
    return 0;
}
