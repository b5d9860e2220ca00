/*
 * Works out which folder a command is to use and takes the hold on it through ProgramFolder. The
 * hold lasts as long as the returned Lock lives, so a caller keeps it in a local until its work is
 * done.
 */
#include "cli/CliFolder.h"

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
    // A relative folder counts from the current directory: in /home/a, "../b" becomes "/home/b".
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder)
{
    return lock(folder, TextTable::load(QDir(folder).filePath(QLatin1String(TextTable::kFileName))));
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder, const TextTable &texts)
{
    auto held = ProgramFolder::take(folder, texts);
    if (!held)
        return held.error();
    return Lock(std::move(*held));
}
