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
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder)
{
    // The texts only word the refusal; a text file that cannot be read is
    // the business of the command that needs it.
    const auto texts = TextTable::readFolder(folder);
    return lock(folder, texts ? *texts : TextTable());
}

Result<CliFolder::Lock> CliFolder::lock(const QString &folder, const TextTable &texts)
{
    auto held = ProgramFolder::take(folder, texts);
    if (!held)
        return held.error();
    return Lock(std::move(*held));
}
