#include "cli/FolderTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString pathFor(const QString &folder)
{
    const QString name = QLatin1String(TextTable::kFileName);
    const QString own = QDir(folder).filePath(name);
    if (QFileInfo::exists(own))
        return own;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

TextTable FolderTexts::load(const QString &folder)
{
    TextTable texts = TextTable::load(pathFor(folder));
    texts.installAsWording();
    return texts;
}

Result<TextTable> FolderTexts::read(const QString &folder)
{
    auto texts = TextTable::read(pathFor(folder));
    if (texts)
        texts->installAsWording();
    return texts;
}
