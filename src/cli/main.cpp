#include "cli/ClockCommand.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        QTextStream(stderr) << codec.error().message << '\n';
        return 1;
    }
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String(ClockCommand::kName))
        return ClockCommand::run(arguments);
    QTextStream(stderr) << ClockCommand::usage();
    return 2;
}
