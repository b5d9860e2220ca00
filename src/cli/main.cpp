#include "cli/BackupCommand.h"
#include "cli/CliExit.h"
#include "cli/ClockCommand.h"
#include "cli/ListCommand.h"
#include "cli/MessagesCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/SendCommand.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// One row per command; a command is a class with kName, usage() and run().
// Adding a command is its include and its row.
struct CommandEntry
{
    const char *name;
    QString (*usage)();
    int (*run)(const QStringList &arguments);
};

const CommandEntry kCommands[] = {
    {MessagesCommand::kName, &MessagesCommand::usage, &MessagesCommand::run},
    {SendCommand::kName, &SendCommand::usage, &SendCommand::run},
    {ClockCommand::kName, &ClockCommand::usage, &ClockCommand::run},
    {ListCommand::kName, &ListCommand::usage, &ListCommand::run},
    {BackupCommand::kName, &BackupCommand::usage, &BackupCommand::run},
    {RestoreCommand::kName, &RestoreCommand::usage, &RestoreCommand::run},
};

QString usage()
{
    QString text = QStringLiteral("Usage: tikvora-cli COMMAND [OPTIONS]\n"
                                  "       tikvora-cli --help\n"
                                  "\n"
                                  "Commands:\n");
    for (const CommandEntry &command : kCommands)
        text += command.usage();
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        err << codec.error().message << '\n';
        return CliExit::kFailure;
    }

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        err << usage();
        return CliExit::kUsage;
    }
    const QString &name = arguments.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        QTextStream(stdout) << usage();
        return CliExit::kSuccess;
    }
    for (const CommandEntry &command : kCommands) {
        if (name == QLatin1String(command.name))
            return command.run(arguments.mid(1));
    }
    err << "tikvora-cli: unknown command " << name << '\n' << usage();
    return CliExit::kUsage;
}
