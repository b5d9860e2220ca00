#include "cli/MessagesCommand.h"

#include "cli/CliExit.h"
#include "platform/TextFile.h"
#include "profiles/ProfileFile.h"
#include "transfer/ClockMessages.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

struct Options
{
    std::optional<QString> folder;
    std::optional<QString> file;
    std::optional<QString> number;
    bool help = false;
};

// Accepts "--name VALUE" and "--name=VALUE", each option at most once.
Result<Options> parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        std::optional<QString> *target = nullptr;
        QString name = argument.section(u'=', 0, 0);
        if (name == QLatin1String("--dir"))
            target = &options.folder;
        else if (name == QLatin1String("--file"))
            target = &options.file;
        if (target) {
            if (target->has_value())
                return Error {QStringLiteral("%1 given twice").arg(name)};
            if (argument.contains(u'=')) {
                *target = argument.section(u'=', 1);
            } else if (i + 1 < arguments.size()) {
                *target = arguments.at(++i);
            } else {
                return Error {QStringLiteral("%1 needs a value").arg(name)};
            }
            continue;
        }
        if (argument.startsWith(u'-') && argument.size() > 1)
            return Error {QStringLiteral("unknown option %1").arg(argument)};
        if (options.number)
            return Error {QStringLiteral("unexpected argument %1").arg(argument)};
        options.number = argument;
    }
    return options;
}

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
    auto options = parse(arguments);
    if (!options)
        return usageError(options.error().message);
    if (options->help) {
        QTextStream(stdout) << "Usage:\n" << usage();
        return CliExit::kSuccess;
    }

    QString path;
    if (options->file) {
        if (options->folder || options->number)
            return usageError(QStringLiteral("--file takes no --dir and no profile number"));
        path = *options->file;
    } else {
        if (!options->number)
            return usageError(QStringLiteral("a profile number or --file is needed"));
        const auto number = profileNumber(*options->number);
        if (!number) {
            return usageError(QStringLiteral("the profile number must be 1 .. %1, not %2")
                                  .arg(QString::number(ProfileFile::kProfileCount), *options->number));
        }
        path = ProfileFile::path(options->folder.value_or(QCoreApplication::applicationDirPath()), *number);
    }

    QTextStream err(stderr);
    const auto file = TextFile::read(path);
    if (!file) {
        err << file.error().message << '\n';
        return CliExit::kFailure;
    }
    const auto messages = ClockMessages::build(file->lines);
    if (!messages) {
        err << ProfileFile::errorInFile(path, messages.error().message) << '\n';
        return CliExit::kFailure;
    }

    QTextStream out(stdout);
    for (const QByteArray *message : {&messages->schedule, &messages->settings, &messages->brightness})
        out << message->toHex(' ').toUpper() << '\n';
    return CliExit::kSuccess;
}
