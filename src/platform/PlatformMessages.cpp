#include "platform/PlatformMessages.h"

#include <QDir>

QString PlatformMessages::cannotOpenFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

QString PlatformMessages::cannotCreateFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

QString PlatformMessages::unableToWrite(const QString &path)
{
    return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path));
}

QString PlatformMessages::notAValidInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString PlatformMessages::listIndexOutOfBounds(qsizetype index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}
