/*
 * Turns one profile file into the messages a clock receives and prints them as hexadecimal text.
 * The path chosen on the command line is read as lines, and the messages are all built before the
 * output stream is opened. A failed step therefore ends the command with nothing on standard
 * output: a bad choice as a usage error, a profile that cannot be read or built as a failure.
 */
#include "cli/MessagesCommand.h"

#include "cli/CliExit.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "cli/ProfileChoice.h"
#include "profiles/ProfileFile.h"
#include "transfer/ClockMessages.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

int usageError(const QString &reason)
{
    return CliExit::usageError(MessagesCommand::kName, reason);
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
    // Only for the words of its errors.
    FolderTexts::load(choice->folder);

    const auto profile = ProfileFile::readLines(path);
    if (!profile)
        return CliExit::failure(kName, profile.error().message);
    // The builder's error says what is wrong but is not given the path, so errorInFile() gets
    // both.
    const auto messages = ClockMessages::build(*profile);
    if (!messages)
        return CliExit::failure(kName, ProfileFile::errorInFile(path, messages.error().message));

    QTextStream out(stdout);
    // The list's order is the sending order. It holds pointers, so the byte arrays are not copied.
    // The bytes 0x0A 0xFF come out as "0A FF".
    for (const QByteArray *message : {&messages->schedule, &messages->settings, &messages->brightness})
        out << message->toHex(' ').toUpper() << '\n';
    return CliExit::kSuccess;
}
