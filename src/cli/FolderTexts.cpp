/*
 * Picks the text file by its existence alone: one that exists in the folder is loaded from there,
 * whatever it holds.
 */
#include "cli/FolderTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TextTable FolderTexts::load(const QString &folder)
{
    const QString name = QLatin1String(TextTable::kFileName);
    const QString own = QDir(folder).filePath(name);
    if (QFileInfo::exists(own))
        return TextTable::load(own);
    return TextTable::load(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}
