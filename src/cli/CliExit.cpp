/*
 * Escapes the reason but not the usage text, whose line breaks must reach the terminal as they
 * are.
 */
#include "cli/CliExit.h"

#include "cli/ConsoleText.h"

#include <QTextStream>

int CliExit::usageError(const char *command, const QString &usage, const QString &reason)
{
    QTextStream(stderr) << "tikvora-cli " << command << ": " << ConsoleText::escaped(reason) << "\nUsage:\n"
                        << usage;
    return kUsage;
}
