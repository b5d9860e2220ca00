#include "cli/CliFolder.h"

#include "platform/ProgramLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
const QString kDirOption = QStringLiteral("dir");
}

void CliFolder::setUp(QCommandLineParser &parser)
{
    parser.addOption({kDirOption, QStringLiteral("the program folder"), QStringLiteral("FOLDER")});
}

bool CliFolder::isSet(const QCommandLineParser &parser)
{
    return parser.isSet(kDirOption);
}

QString CliFolder::from(const QCommandLineParser &parser)
{
    if (parser.isSet(kDirOption))
        return FolderFiles::absoluteFolder(parser.value(kDirOption));
    return ProgramLocation::defaultFolder(QCoreApplication::applicationDirPath());
}

FolderFiles CliFolder::files(const QCommandLineParser &parser)
{
    return FolderFiles(from(parser));
}
