#include "cli/CliFolder.h"

#include "cli/FolderTexts.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kDirOption = QStringLiteral("dir");
}

void CliFolder::setUp(QCommandLineParser &parser)
{
    parser.addOption({kDirOption, QStringLiteral("the program folder"), QStringLiteral("FOLDER")});
}

QString CliFolder::from(const QCommandLineParser &parser)
{
    const QString folder =
        parser.isSet(kDirOption) ? parser.value(kDirOption) : QCoreApplication::applicationDirPath();
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

Result<void> CliFolder::usable(const QCommandLineParser &parser)
{
    // optionNames(): what the command line gave, so that a command without
    // --dir is not asked about it.
    if (!parser.optionNames().contains(kDirOption))
        return {};
    const QString folder = parser.value(kDirOption);
    if (QFileInfo(folder).isDir())
        return {};
    return Error {Wording::format(
        FolderNotUsable, QStringLiteral("The folder \"%1\" does not exist or is not a folder."), {folder})};
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder)
{
    return lock(folder, FolderTexts::load(folder));
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder, const TextTable &texts)
{
    auto held = ProgramFolder::take(folder, texts);
    if (!held)
        return held.error();
    return Lock(std::move(*held));
}
