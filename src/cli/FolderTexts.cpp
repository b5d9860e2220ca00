#include "cli/FolderTexts.h"

#include "platform/FolderFiles.h"
#include "platform/ProgramLocation.h"
#include "transfer/ProgramFolder.h"

#include <QCoreApplication>

TextTable FolderTexts::load(const QString &folder)
{
    // A file that is there but cannot be read leaves the entries empty.
    auto texts = ProgramFolder::readTexts(FolderFiles(folder), ProgramFolder::Texts::IfReadable, delivered());
    return texts ? std::move(*texts) : TextTable();
}

QString FolderTexts::delivered()
{
    // Beside a portable tool, or in the installed data folder.
    return ProgramLocation::deliveredFile(QCoreApplication::applicationDirPath(),
                                          QLatin1String(FolderFiles::kTextsName));
}
