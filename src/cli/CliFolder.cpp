#include "cli/CliFolder.h"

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
    return FolderFiles::absoluteFolder(parser.isSet(kDirOption) ? parser.value(kDirOption)
                                                                : QCoreApplication::applicationDirPath());
}

FolderFiles CliFolder::files(const QCommandLineParser &parser)
{
    return FolderFiles(from(parser));
}
