/*
 * Loads the bytes as a device list, saves it and loads the saved lines again. The first load may
 * meet a file of any length, so only its whole rows have to come back unchanged; the second starts
 * from a saved list and must reproduce it completely.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "devices/DeviceList.h"
#include "platform/TextFile.h"
#include "texts/TextTable.h"

int FuzzTargets::deviceList(const std::uint8_t *data, std::size_t size)
{
    const auto file = TextFile::fromBytes(fuzzBytes(data, size));
    fuzzCheck(file.ok(), "any bytes decode");
    const TextTable texts;
    DeviceList list;
    list.loadLines(file->lines, file->encoding, texts);
    fuzzCheck(list.rows() >= DeviceList::kMinRows, "a list has a header row and a record row");
    fuzzCheck(list.rowCount() == list.rows() - 1, "the model shows the record rows");
    fuzzCheck(list.encoding() == file->encoding, "the list is saved in the encoding it was read in");

    const QStringList saved = list.lines();
    fuzzCheck(saved.size() == qsizetype(list.rows()) * DeviceList::kColumns, "five lines a row");
    // The division rounds down to whole rows: of 13 lines at five a row, the first 10 are compared
    // and the last 3 are left out.
    const qsizetype complete = file->lines.size() / DeviceList::kColumns * DeviceList::kColumns;
    fuzzCheck(saved.mid(0, complete) == file->lines.mid(0, complete),
              "every whole row is saved as it was read");
    // Looks each record up again by its id, which ties the snapshot back to the rows of the list.
    for (const DeviceRecord &record : list.markedSnapshot())
        fuzzCheck(list.isMarked(list.rowOfId(record.id)), "the snapshot holds marked rows only");

    DeviceList again;
    again.loadLines(saved, list.encoding(), texts);
    fuzzCheck(again.lines() == saved && again.hasRecords() == list.hasRecords(),
              "a saved list loads as it was");
    return 0;
}
