#include "cli/MessagesCommand.h"

#include "cli/CliExit.h"
#include "platform/IntegerText.h"
#include "profiles/ProfileFile.h"
#include "transfer/ClockMessages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <optional>

namespace {

// The profile's number as the user typed it: 1 .. 10, digits only.
std::optional<int> profileNumber(const QString &text)
{
    const auto number = IntegerText::parse(text, IntegerText::Mode::CommandLine);
    if (!number || *number < 1 || *number > ProfileFile::kProfileCount)
        return std::nullopt;
    return *number;
}

const QString kDirOption = QStringLiteral("dir");
const QString kFileOption = QStringLiteral("file");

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
    parser.addOption(
        {kDirOption, QStringLiteral("the folder of the profile files"), QStringLiteral("FOLDER")});
    parser.addOption({kFileOption, QStringLiteral("one profile file"), QStringLiteral("PATH")});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("the profile number, 1 .. 10"));
}

int MessagesCommand::run(const QCommandLineParser &parser)
{
    const QStringList numbers = parser.positionalArguments();
    QString path;
    if (parser.isSet(kFileOption)) {
        if (parser.isSet(kDirOption) || !numbers.isEmpty())
            return usageError(QStringLiteral("--file takes no --dir and no profile number"));
        path = parser.value(kFileOption);
    } else {
        if (numbers.isEmpty())
            return usageError(QStringLiteral("a profile number or --file is needed"));
        const auto number = profileNumber(numbers.first());
        if (!number) {
            return usageError(QStringLiteral("the profile number must be 1 .. %1, not %2")
                                  .arg(QString::number(ProfileFile::kProfileCount), numbers.first()));
        }
        const QString folder =
            parser.isSet(kDirOption) ? parser.value(kDirOption) : QCoreApplication::applicationDirPath();
        path = ProfileFile::path(folder, *number);
    }

    QTextStream err(stderr);
    const auto profile = ProfileFile::readLines(path);
    if (!profile) {
        err << profile.error().message << '\n';
        return CliExit::kFailure;
    }
    const auto messages = ClockMessages::build(*profile);
    if (!messages) {
        err << ProfileFile::errorInFile(path, messages.error().message) << '\n';
        return CliExit::kFailure;
    }

    QTextStream out(stdout);
    for (const QByteArray *message : {&messages->schedule, &messages->settings, &messages->brightness})
        out << message->toHex(' ').toUpper() << '\n';
    return CliExit::kSuccess;
}
