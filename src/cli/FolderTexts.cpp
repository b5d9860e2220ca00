#include "cli/FolderTexts.h"

#include "platform/FolderFiles.h"
#include "platform/ProgramLocation.h"

#include <QCoreApplication>
#include <QFileInfo>

TextTable FolderTexts::load(const QString &folder)
{
    const QString own = FolderFiles(folder).texts();
    if (QFileInfo::exists(own))
        return TextTable::load(own);
    return TextTable::load(ProgramLocation::deliveredFile(QCoreApplication::applicationDirPath(),
                                                          QLatin1String(FolderFiles::kTextsName)));
}
