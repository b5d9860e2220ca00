#include "cli/FolderTexts.h"

#include "platform/FolderFiles.h"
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
    return FolderFiles(QCoreApplication::applicationDirPath()).texts();
}
