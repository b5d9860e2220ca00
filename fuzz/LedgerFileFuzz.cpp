#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "FuzzTargets.h"

#include "ledger/Ledger.h"

int FuzzTargets::ledgerFile(const std::uint8_t *data, std::size_t size)
{
    fuzzApplication();
    const QString path = FuzzFolder::instance().write(QStringLiteral("Tikvora.db"), fuzzBytes(data, size));
    // A copy from a backup archive: taken only when it is one of ours.
    (void)Ledger::checkIntegrity(path);
    const bool ours = Ledger::checkForeignCopy(path).ok();
    // The history window's and the commands' reading of it.
    const auto reading = Ledger::openForReading(path);
    if (reading && *reading) {
        (void)(*reading)->clocks();
        (void)(*reading)->attempts({}, {}, 10);
    }
    if (ours)
        fuzzCheck(reading.ok(), "a ledger that passes the check opens");
    return 0;
}
