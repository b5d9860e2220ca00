#pragma once

#include "platform/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A command's arguments: options with a value ("--name VALUE" or
// "--name=VALUE", each at most once), options without one ("--name"),
// "--help" or "-h", and up to a given number of plain arguments. Anything
// else is a usage error.
class CliOptions
{
public:
    static Result<CliOptions> parse(const QStringList &arguments, const QStringList &valueOptions,
                                    int maxPositional = 0, const QStringList &flagOptions = {});

    [[nodiscard]] bool help() const { return m_help; }
    [[nodiscard]] bool flag(const QString &name) const { return m_flags.contains(name); }
    [[nodiscard]] std::optional<QString> value(const QString &name) const;
    [[nodiscard]] const QStringList &positional() const { return m_positional; }

private:
    bool m_help = false;
    QStringList m_flags;
    QHash<QString, QString> m_values;
    QStringList m_positional;
};
