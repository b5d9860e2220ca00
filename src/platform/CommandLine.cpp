#include "platform/CommandLine.h"

#include <QCommandLineParser>

namespace {

// Whether `argument` is the option `name`, alone or with "=VALUE".
bool isOption(const QString &argument, const QString &name)
{
    const QString spelled = argument.section(u'=', 0, 0);
    return spelled == u'-' + name || spelled == QLatin1String("--") + name;
}

// The option as it was typed; the parser reports options by name only.
QString typedOption(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (isOption(argument, name))
            return argument;
    }
    return QLatin1String("--") + name;
}

} // namespace

void CommandLine::prepare(QCommandLineParser &parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

Result<void> CommandLine::parse(QCommandLineParser &parser, const QStringList &arguments, int maxPositional)
{
    // The parser takes the program's name first.
    if (!parser.parse(QStringList {QString()} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return Error {
                QStringLiteral("unexpected argument %1").arg(typedOption(arguments, unknown.first()))};
        // Otherwise a value option came last without its value, or an option
        // without a value was given one ("--help=yes").
        const QString last = arguments.isEmpty() ? QString() : arguments.last();
        if (last.size() > 1 && last.startsWith(u'-') && !last.contains(u'='))
            return Error {QStringLiteral("%1 needs a value").arg(last)};
        return Error {parser.errorText()};
    }
    for (const QString &name : parser.optionNames()) {
        if (parser.values(name).size() < 2)
            continue;
        for (const QString &argument : arguments) {
            if (isOption(argument, name))
                return Error {QStringLiteral("%1 given twice").arg(argument.section(u'=', 0, 0))};
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > maxPositional)
        return Error {QStringLiteral("unexpected argument %1").arg(positional.at(maxPositional))};
    return {};
}
