#include "cli/CliFolder.h"

#include "cli/CliOptions.h"

#include <QCoreApplication>
#include <QDir>

QString CliFolder::from(const CliOptions &options)
{
    return QDir::cleanPath(options.value(QStringLiteral("--dir")).value_or(QCoreApplication::applicationDirPath()));
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder)
{
    Q_UNUSED(folder);
    return Lock {};
}
