#include "cli/MessagesCommand.h"

#include "cli/CliExit.h"
#include "cli/CliOptions.h"
#include "profiles/ProfileFile.h"
#include "transfer/ClockMessages.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

// The profile's number as the user typed it: 1 .. 10, digits only.
std::optional<int> profileNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || number < 1 || number > ProfileFile::kProfileCount)
        return std::nullopt;
    return number;
}

int usageError(const QString &reason)
{
    QTextStream err(stderr);
    err << "tikvora-cli messages: " << reason << "\nUsage:\n" << MessagesCommand::usage();
    return CliExit::kUsage;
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

int MessagesCommand::run(const QStringList &arguments)
{
    const auto parsed = CliOptions::parse(arguments, {QStringLiteral("--dir"), QStringLiteral("--file")}, 1);
    if (!parsed)
        return usageError(parsed.error().message);
    const CliOptions &options = *parsed;
    if (options.help()) {
        QTextStream(stdout) << "Usage:\n" << usage();
        return CliExit::kSuccess;
    }

    const auto file = options.value(QStringLiteral("--file"));
    const auto folder = options.value(QStringLiteral("--dir"));
    const QStringList &numbers = options.positional();
    QString path;
    if (file) {
        if (folder || !numbers.isEmpty())
            return usageError(QStringLiteral("--file takes no --dir and no profile number"));
        path = *file;
    } else {
        if (numbers.isEmpty())
            return usageError(QStringLiteral("a profile number or --file is needed"));
        const auto number = profileNumber(numbers.first());
        if (!number) {
            return usageError(QStringLiteral("the profile number must be 1 .. %1, not %2")
                                  .arg(QString::number(ProfileFile::kProfileCount), numbers.first()));
        }
        path = ProfileFile::path(folder.value_or(QCoreApplication::applicationDirPath()), *number);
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
