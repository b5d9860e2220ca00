/*
 * Picks the help document's path by existence alone and leaves it to the opening step to prove the
 * file can be opened before a viewer gets it.
 */
#include "app/HelpFile.h"

#include "platform/FolderFiles.h"
#include "platform/PlatformMessages.h"
#include "platform/ProgramLocation.h"
#include "platform/RegularFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QCoreApplication>
#include <QFileInfo>

QString HelpFile::path(const FolderFiles &files)
{
    QString inFolder = files.inFolder(QString::fromLatin1(kFileName));
    if (QFileInfo::exists(inFolder))
        return inFolder;
    const QString besideProgram =
        ProgramLocation::deliveredFile(QCoreApplication::applicationDirPath(), QLatin1String(kFileName));
    return QFileInfo::exists(besideProgram) ? besideProgram : inFolder;
}

Result<void> HelpFile::open(const QString &path, const Opener &opener, const TextTable &texts)
{
    // Opened only as a test: the result goes out of scope with this if, and the viewer gets just
    // the path.
    if (const auto file = RegularFile::open(path); !file)
        return file.error();
    // Calling an empty std::function would throw, so it is tested first and reported like a viewer
    // that did not start.
    if (!opener || !opener(path))
        return Error {PlatformMessages::cannotOpenFile(path, texts.entry(NoProgramToShow))};
    return {};
}
