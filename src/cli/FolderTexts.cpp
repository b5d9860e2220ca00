#include "cli/FolderTexts.h"

#include "platform/FolderFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

TextTable FolderTexts::load(const QString &folder)
{
    const QString own = FolderFiles(folder).texts();
    if (QFileInfo::exists(own))
        return TextTable::load(own);
    return TextTable::load(FolderFiles(QCoreApplication::applicationDirPath()).texts());
}
