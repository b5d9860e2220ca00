#include "cli/FolderTexts.h"

#include "platform/FolderFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

TextTable FolderTexts::load(const QString &folder)
{
    const QString own = FolderFiles(folder).texts();
    TextTable texts = TextTable::load(QFileInfo::exists(own) ? own : delivered());
    texts.installAsWording();
    return texts;
}

QString FolderTexts::delivered()
{
    return FolderFiles(QCoreApplication::applicationDirPath()).texts();
}
