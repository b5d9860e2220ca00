#include "platform/ProgramLocation.h"

#include "platform/BaseFolders.h"
#include "platform/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool ProgramLocation::isPortable(const QString &executableFolder)
{
    const QFileInfo folder(executableFolder);
    return folder.isDir() && folder.isWritable() && QFileInfo(FolderFiles(executableFolder).texts()).isFile();
}

QString ProgramLocation::userFolder()
{
    return FolderFiles::absoluteFolder(
        QDir(BaseFolders::dataHome()).filePath(QLatin1String(kUserFolderName)));
}

QString ProgramLocation::deliveredFile(const QString &executableFolder, const QString &name)
{
    QString beside = QDir(executableFolder).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed =
        QDir::cleanPath(QDir(executableFolder).filePath(QLatin1String(kInstalledDataFolder) + u'/' + name));
    return QFileInfo(installed).isFile() ? installed : beside;
}

QString ProgramLocation::folderToRead(const QString &executableFolder)
{
    return isPortable(executableFolder) ? FolderFiles::absoluteFolder(executableFolder) : userFolder();
}

QString ProgramLocation::defaultFolder(const QString &executableFolder)
{
    if (isPortable(executableFolder))
        return FolderFiles::absoluteFolder(executableFolder);
    QString folder = userFolder();
    if (!QDir().mkpath(folder))
        return folder;
    provideTexts(folder, deliveredFile(executableFolder, QLatin1String(FolderFiles::kTextsName)));
    return folder;
}

bool ProgramLocation::provideTexts(const QString &folder, const QString &delivered)
{
    const FolderFiles files(folder);
    if (QFileInfo::exists(files.texts()) || delivered.isEmpty())
        return false;
    // The copy goes through a temporary file renamed into place only where
    // no file of that name is: one written meanwhile stays as it is.
    if (!QFile::copy(delivered, files.texts()))
        return false;
    // The delivered file may be read-only (an installed one); the copy is
    // the user's to edit.
    QFile::setPermissions(files.texts(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}
