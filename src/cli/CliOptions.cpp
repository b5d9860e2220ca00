/*
 * Sorts the arguments in one pass from left to right, trying help, flags and options with a value
 * before it takes one as plain. The first error ends the pass and is all the caller gets.
 */
#include "cli/CliOptions.h"

Result<CliOptions> CliOptions::parse(const QStringList &arguments, const QStringList &valueOptions,
                                     int maxPositional, const QStringList &flagOptions)
{
    CliOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // The pass goes on, so a bad argument after --help still makes the whole call fail.
            options.m_help = true;
            continue;
        }
        if (flagOptions.contains(argument)) {
            if (options.m_flags.contains(argument))
                return Error {QStringLiteral("%1 given twice").arg(argument)};
            options.m_flags.append(argument);
            continue;
        }
        // Without a "=" this is the whole argument, so both spellings share one lookup.
        // "--dir=a=b" gives the name "--dir" and the value "a=b".
        const QString name = argument.section(u'=', 0, 0);
        if (valueOptions.contains(name)) {
            if (options.m_values.contains(name))
                return Error {QStringLiteral("%1 given twice").arg(name)};
            // "--name=" gives an empty value. The spaced form takes the next argument even if it
            // starts with "-", and ++i keeps it from being parsed again.
            if (argument.contains(u'='))
                options.m_values.insert(name, argument.section(u'=', 1));
            else if (i + 1 < arguments.size())
                options.m_values.insert(name, arguments.at(++i));
            else
                return Error {QStringLiteral("%1 needs a value").arg(name)};
            continue;
        }
        // A lone "-" counts as a plain argument.
        const bool looksLikeOption = argument.startsWith(u'-') && argument.size() > 1;
        if (looksLikeOption || options.m_positional.size() >= maxPositional)
            return Error {QStringLiteral("unexpected argument %1").arg(argument)};
        options.m_positional.append(argument);
    }
    return options;
}

std::optional<QString> CliOptions::value(const QString &name) const
{
    const auto found = m_values.constFind(name);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}
