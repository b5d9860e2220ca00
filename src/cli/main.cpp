#include "cli/BackupCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliExit.h"
#include "cli/ClockCommand.h"
#include "cli/ConsoleText.h"
#include "cli/ListCommand.h"
#include "cli/MessagesCommand.h"
#include "cli/PlanCommand.h"
#include "cli/ProbeCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/SendCommand.h"
#include "cli/ShowCommand.h"
#include "platform/CommandLine.h"
#include "platform/TextCodec.h"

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
};

template<typename Command> constexpr CommandEntry entry()
{
    return {Command::kName, Command::kMaxArguments, &Command::usage, &Command::setUp, &Command::run};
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
};

const QCommandLineOption kHelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("this text"));
const QCommandLineOption kVersionOption(QStringLiteral("version"), QStringLiteral("the program's version"));

QString usage()
{
    QString text = QStringLiteral("Usage: tikvora-cli COMMAND [OPTIONS]\n"
                                  "       tikvora-cli --help\n"
                                  "       tikvora-cli --version\n"
                                  "\n"
                                  "Commands:\n");
    for (const CommandEntry &command : kCommands)
        text += command.usage();
    return text;
}

int usageError(const QString &reason)
{
    QTextStream(stderr) << "tikvora-cli: " << ConsoleText::escaped(reason) << '\n' << usage();
    return CliExit::kUsage;
}

// `arguments`: those after the command's name.
int runCommand(const CommandEntry &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    CommandLine::prepare(parser);
    parser.addOption(kHelpOption);
    command.setUp(parser);
    if (auto parsed = CommandLine::parse(parser, arguments, command.maxArguments); !parsed)
        return CliExit::usageError(command.name, command.usage(), parsed.error().message);
    if (parser.isSet(kHelpOption)) {
        QTextStream(stdout) << "Usage:\n" << command.usage();
        return CliExit::kSuccess;
    }
    return command.run(parser);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tikvora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIKVORA_VERSION));
    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        QTextStream(stderr) << ConsoleText::escaped(codec.error().message) << '\n';
        return CliExit::kFailure;
    }

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        QTextStream(stderr) << usage();
        return CliExit::kUsage;
    }
    // The tool's own options come before the command; everything from the
    // command's name on is the command's.
    QCommandLineParser parser;
    CommandLine::prepare(parser);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(kHelpOption);
    parser.addOption(kVersionOption);
    if (auto parsed = CommandLine::parse(parser, arguments, std::numeric_limits<int>::max()); !parsed)
        return usageError(parsed.error().message);
    if (parser.isSet(kHelpOption)) {
        QTextStream(stdout) << usage();
        return CliExit::kSuccess;
    }
    if (parser.isSet(kVersionOption)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' '
                            << QCoreApplication::applicationVersion() << '\n';
        return CliExit::kSuccess;
    }
    const QStringList commandLine = parser.positionalArguments();
    if (commandLine.isEmpty())
        return usageError(QStringLiteral("a command is needed"));
    const QString &name = commandLine.first();
    for (const CommandEntry &command : kCommands) {
        if (name == QLatin1String(command.name))
            return runCommand(command, commandLine.mid(1));
    }
    return usageError(QStringLiteral("unknown command %1").arg(name));
}
