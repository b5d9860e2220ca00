#include "cli/CliExit.h"

#include <QTextStream>

int CliExit::usageError(const char *command, const QString &usage, const QString &reason)
{
    QTextStream(stderr) << "tikvora-cli " << command << ": " << reason << "\nUsage:\n" << usage;
    return kUsage;
}
