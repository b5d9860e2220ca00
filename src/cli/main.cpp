#include "cli/BackupCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ClockCommand.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "cli/HistoryCommand.h"
#include "cli/InitCommand.h"
#include "cli/ListCommand.h"
#include "cli/MessagesCommand.h"
#include "cli/PlanCommand.h"
#include "cli/ProbeCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/RingsCommand.h"
#include "cli/SendCommand.h"
#include "cli/ShowCommand.h"
#include "cli/StatusCommand.h"
#include "platform/BaseFolders.h"
#include "platform/CommandLine.h"
#include "platform/TerminationSignals.h"
#include "platform/TextCodec.h"
#include "platform/VersionText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <array>
#include <limits>

namespace {

// One row per command. A command is a class with kName, kMaxArguments (its
// plain arguments after the options), usage(), setUp(parser) adding its
// options, and run(parser). Adding a command is its include and its row.
struct CommandEntry
{
    const char *name;
    int maxArguments;
    QString (*usage)();
    void (*setUp)(QCommandLineParser &parser);
    int (*run)(const QCommandLineParser &parser);
    // How the command refuses a folder it cannot use; nullptr: as every
    // command does (exit 2).
    int (*refuseFolder)(const QCommandLineParser &parser, const QString &why) = nullptr;
    // How it refuses a command line it cannot parse; nullptr: as a usage
    // error (exit 2). The parser holds what it could read.
    int (*refuseUsage)(const QCommandLineParser &parser, const QString &why) = nullptr;
};

template<typename Command> constexpr CommandEntry entry()
{
    CommandEntry entry {Command::kName, Command::kMaxArguments, &Command::usage, &Command::setUp,
                        &Command::run};
    if constexpr (requires { &Command::refuseFolder; })
        entry.refuseFolder = &Command::refuseFolder;
    if constexpr (requires { &Command::refuseUsage; })
        entry.refuseUsage = &Command::refuseUsage;
    return entry;
}

const std::array kCommands {
    entry<MessagesCommand>(), // a profile's messages
    entry<SendCommand>(), // the program's send
    entry<ProbeCommand>(), // the program's connection test
    entry<ClockCommand>(), // the clock simulator
    entry<ListCommand>(), // the device list as CSV
    entry<BackupCommand>(), // the set-up into a zip archive
    entry<RestoreCommand>(), // and back
    entry<ShowCommand>(), // a profile as a person reads it
    entry<CheckCommand>(), // the folder before a send
    entry<PlanCommand>(), // the week plan and its nightly timer
    entry<StatusCommand>(), // each clock's state from the ledger
    entry<HistoryCommand>(), // the ledger's attempts
    entry<InitCommand>(), // a new folder made ready
    entry<RingsCommand>(), // when the clocks ring
};

const QCommandLineOption kHelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("this text"));
const QCommandLineOption kVersionOption(QStringLiteral("version"), QStringLiteral("the program's version"));

QString usage()
{
    QString text =
        QStringLiteral("Usage: tikvora-cli COMMAND [OPTIONS]\n"
                       "       tikvora-cli --help\n"
                       "       tikvora-cli --version\n"
                       "       tikvora-cli COMMAND --help\n"
                       "       tikvora-cli COMMAND --version\n"
                       "Configure networked wall clocks with a built-in siren from the command line.\n"
                       "\n"
                       "Commands:\n");
    for (const CommandEntry &command : kCommands)
        text += command.usage();
    return text;
}

int printVersion()
{
    QTextStream(stdout) << VersionText::of(QCoreApplication::applicationName(),
                                           QCoreApplication::applicationVersion());
    return CliExit::kSuccess;
}

// `arguments`: those after the command's name.
int runCommand(const CommandEntry &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    CommandLine::prepare(parser);
    parser.addOption(kHelpOption);
    parser.addOption(kVersionOption);
    command.setUp(parser);
    if (auto parsed = CommandLine::parse(parser, arguments, command.maxArguments); !parsed) {
        return command.refuseUsage ? command.refuseUsage(parser, parsed.error().message)
                                   : CliExit::usageError(command.name, parsed.error().message);
    }
    if (parser.isSet(kHelpOption)) {
        QTextStream(stdout) << "Usage:\n" << command.usage() << CliExit::conventions(command.name);
        return CliExit::kSuccess;
    }
    if (parser.isSet(kVersionOption))
        return printVersion();
    // Every command that works on a folder refuses one that is not there
    // the same way, before it reads or locks anything.
    if (auto folder = CliFolder::usable(parser); !folder) {
        return command.refuseFolder ? command.refuseFolder(parser, folder.error().message)
                                    : CliExit::unusable(command.name, folder.error().message);
    }
    return command.run(parser);
}

} // namespace

int main(int argc, char *argv[])
{
    // Without TZ the C library reads /etc/localtime's status again for
    // every local time it works out: over 100,000 clocks `status` spent
    // half its time there. The zone stays the system's.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    BaseFolders::settleTemporaryFolder();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tikvora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIKVORA_VERSION));
    // A reader that goes away (`tikvora-cli send | head -1`) must not kill a
    // run halfway, with clocks half configured and the folder's lock left
    // behind: writes to it then fail quietly and the command goes on.
    TerminationSignals::ignoreBrokenPipe();
    TerminationSignals::quitAtOnce();
    if (auto codec = TextCodec::checkAnsiCodePage(); !codec)
        return CliExit::failure(nullptr, codec.error().message);

    // The program folder's texts word what goes wrong before a command has
    // read its folder's.
    FolderTexts::load(QCoreApplication::applicationDirPath());

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return CliExit::usageError(nullptr, QStringLiteral("a command is needed"));
    // The tool's own options come before the command; everything from the
    // command's name on is the command's.
    QCommandLineParser parser;
    CommandLine::prepare(parser);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(kHelpOption);
    parser.addOption(kVersionOption);
    if (auto parsed = CommandLine::parse(parser, arguments, std::numeric_limits<int>::max()); !parsed)
        return CliExit::usageError(nullptr, parsed.error().message);
    if (parser.isSet(kHelpOption)) {
        QTextStream(stdout) << usage();
        return CliExit::kSuccess;
    }
    if (parser.isSet(kVersionOption))
        return printVersion();
    const QStringList commandLine = parser.positionalArguments();
    if (commandLine.isEmpty())
        return CliExit::usageError(nullptr, QStringLiteral("a command is needed"));
    const QString &name = commandLine.first();
    for (const CommandEntry &command : kCommands) {
        if (name == QLatin1String(command.name))
            return runCommand(command, commandLine.mid(1));
    }
    return CliExit::usageError(nullptr, QStringLiteral("unknown command %1").arg(name));
}
