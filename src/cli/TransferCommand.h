#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "transfer/TransferKind.h"
#include "transfer/TransferOrder.h"
#include "transfer/TransferTiming.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DeviceList;
class QCommandLineParser;
class TextTable;

// What send and probe share: the options --dir, --port and --connections,
// the folder's files read (and its lock taken) before any clock is
// contacted, the run with its reports on standard output, stopped by Ctrl-C
// or SIGTERM as by the progress view's button, and List.txt saved with the
// new status cells when the run ends.
class TransferCommand
{
public:
    TransferCommand() = delete;

    // For tests only: "MESSAGE,PASS" pauses in milliseconds instead of the
    // clocks' 200 and 1000.
    static constexpr const char *kPausesVariable = "TIKVORA_TEST_PAUSES";

    // Adds --dir, --port and --connections to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);

    // The rows of the list that the run takes, top to bottom, and the
    // addresses of some of them it is restricted to.
    struct Chosen
    {
        QList<DeviceRecord> records;
        AddressesByRow addresses;
        // Lines for the log before the run's own (TransferOrder::logNotes).
        QStringList logNotes {};
    };
    using Choice =
        std::function<Result<Chosen>(const DeviceList &list, const TextTable &texts, const QString &folder)>;

    struct Command
    {
        const char *name; // in messages: "tikvora-cli NAME: ..."
        TransferKind kind;
        Choice choose;
    };

    // Exit status: 0 every attempted clock succeeded, 1 one did not, the
    // run was stopped or the list could not be saved, 2 a usage error, a
    // file that cannot be read or a folder that another program holds
    // (nothing is then changed).
    static int run(const QCommandLineParser &parser, const Command &command);

    // What run() would do, done without contacting a clock or changing a
    // file (no lock either): for each address the run would take, the
    // profile it would get and what that changes against what it holds,
    // then the number of clocks of each profile. Exit 0 when printed, 2
    // for a file that cannot be read.
    static int preview(const QCommandLineParser &parser, const Command &command);

    // The timing with kPausesVariable applied; nullopt when it is malformed.
    static std::optional<TransferTiming> timingFrom(const QByteArray &variable);
};
