#include "platform/PlatformMessages.h"

#include <QDir>
#include <QLocale>

QString PlatformMessages::cannotOpenFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

QString PlatformMessages::cannotCreateFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

QString PlatformMessages::notARegularFile()
{
    return QStringLiteral("It is not a regular file.");
}

QString PlatformMessages::groupedNumber(qint64 number)
{
    // Grouped digits whatever the system's locale: 4,194,304.
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return c.toString(number);
}

QString PlatformMessages::largerThan(qint64 maxBytes)
{
    return QStringLiteral("It is larger than %1 bytes, the limit for this file.")
        .arg(groupedNumber(maxBytes));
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
