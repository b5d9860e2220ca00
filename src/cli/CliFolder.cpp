/*
 * Finds the folder a command works on, from --dir or from where the tool lies. from() and files()
 * give a path without checking that it is there, whereas toRead() and usable() test it and return
 * an error worded with its name.
 */
#include "cli/CliFolder.h"

#include "platform/ProgramLocation.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kDirOption = QStringLiteral("dir");

QString notAFolder(const QString &folder)
{
    return Wording::format(FolderNotUsable, {folder});
}

} // namespace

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
    // The default here and the one in toRead() come from different ProgramLocation calls, so the
    // two need not name the same folder.
    return ProgramLocation::defaultFolder(QCoreApplication::applicationDirPath());
}

FolderFiles CliFolder::files(const QCommandLineParser &parser)
{
    return FolderFiles(from(parser));
}

Result<QString> CliFolder::toRead(const QCommandLineParser &parser)
{
    const QString folder = parser.isSet(kDirOption)
        ? FolderFiles::absoluteFolder(parser.value(kDirOption))
        : ProgramLocation::folderToRead(QCoreApplication::applicationDirPath());
    // isDir() is false for a missing path as well as for a plain file, so both end in the same
    // message.
    if (QFileInfo(folder).isDir())
        return folder;
    return Error {notAFolder(folder)};
}

Result<void> CliFolder::usable(const QCommandLineParser &parser)
{
    // optionNames(): what the command line gave, so that a command without
    // --dir is not asked about it.
    if (!parser.optionNames().contains(kDirOption))
        return {};
    const QString folder = parser.value(kDirOption);
    // Without this test a relative folder that does not exist would pass as usable.
    if (QFileInfo(folder).isDir())
        return {};
    return Error {notAFolder(folder)};
}
