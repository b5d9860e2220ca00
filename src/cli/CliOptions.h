#pragma once

#include "platform/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A command's arguments: options with a value ("--name VALUE" or
// "--name=VALUE", each at most once), switches without one ("--name"),
// "--help" or "-h", and up to a given number of plain arguments. Anything
// else is a usage error.
class CliOptions
{
public:
    static Result<CliOptions> parse(const QStringList &arguments, const QStringList &valueOptions,
                                    int maxPositional = 0, const QStringList &switches = {});

    [[nodiscard]] bool help() const { return m_help; }
    [[nodiscard]] bool isSet(const QString &switchName) const { return m_switches.contains(switchName); }
    [[nodiscard]] std::optional<QString> value(const QString &name) const;
    [[nodiscard]] const QStringList &positional() const { return m_positional; }

private:
    bool m_help = false;
    QHash<QString, QString> m_values;
    QStringList m_switches;
    QStringList m_positional;
};
