/*
 * Prints, as hexadecimal text, the messages that one profile turns into. ProfileChoice makes a
 * path out of the command line, ProfileFile reads the lines of that file and ClockMessages builds
 * the messages from them. Each step needs the result of the one before and can end the run, and
 * standard output is first touched after the last of them, so a failed run prints nothing there.
 */
#include "cli/MessagesCommand.h"

#include "cli/CliExit.h"
#include "cli/ConsoleText.h"
#include "cli/ProfileChoice.h"
#include "profiles/ProfileFile.h"
#include "transfer/ClockMessages.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

int usageError(const QString &reason)
{
    return CliExit::usageError(MessagesCommand::kName, MessagesCommand::usage(), reason);
}

} // namespace

QString MessagesCommand::usage()
{
    return QStringLiteral("  tikvora-cli messages [--dir FOLDER] N\n"
                          "  tikvora-cli messages --file PATH\n"
                          "      Prints the schedule, settings and brightness messages that a clock\n"
                          "      receives from profile N (1 .. 10: the file ProfileN.txt in FOLDER,\n"
                          "      by default the program folder) or from the profile file PATH: one\n"
                          "      line each, in sending order, as hexadecimal bytes.\n");
}

void MessagesCommand::setUp(QCommandLineParser &parser)
{
    ProfileChoice::setUp(parser);
}

int MessagesCommand::run(const QCommandLineParser &parser)
{
    const auto choice = ProfileChoice::from(parser);
    if (!choice)
        return usageError(choice.error().message);
    const QString &path = choice->path;

    QTextStream err(stderr);
    const auto profile = ProfileFile::readLines(path);
    if (!profile) {
        err << ConsoleText::escaped(profile.error().message) << '\n';
        return CliExit::kFailure;
    }
    const auto messages = ClockMessages::build(*profile);
    if (!messages) {
        // The builder is given only the lines, not where they came from, so the path is joined to
        // its error here.
        err << ConsoleText::escaped(ProfileFile::errorInFile(path, messages.error().message)) << '\n';
        return CliExit::kFailure;
    }

    QTextStream out(stdout);
    // The order of this list is the order of the output lines. The two bytes 0x0a and 0xff come
    // out as "0A FF".
    for (const QByteArray *message : {&messages->schedule, &messages->settings, &messages->brightness})
        out << message->toHex(' ').toUpper() << '\n';
    return CliExit::kSuccess;
}
