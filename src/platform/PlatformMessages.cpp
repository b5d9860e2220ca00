#include "platform/PlatformMessages.h"

#include "platform/Wording.h"

#include <QDir>
#include <QLocale>

QString PlatformMessages::cannotOpenFile(const QString &path, const QString &reason)
{
    return Wording::format(CannotOpenFileText, {QDir::toNativeSeparators(path), reason});
}

QString PlatformMessages::cannotCreateFile(const QString &path, const QString &reason)
{
    return Wording::format(CannotCreateFileText, {QDir::toNativeSeparators(path), reason});
}

QString PlatformMessages::notARegularFile()
{
    return Wording::text(NotARegularFileText);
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
    return Wording::format(LargerThanText, {groupedNumber(maxBytes)});
}

QString PlatformMessages::diskFull()
{
    return Wording::text(DiskFullText);
}

QString PlatformMessages::unableToWrite(const QString &path)
{
    return Wording::format(UnableToWriteText, {QDir::toNativeSeparators(path)});
}

QString PlatformMessages::notAValidInteger(const QString &text)
{
    return Wording::format(NotAnIntegerText, {text});
}

QString PlatformMessages::notAValidIntegerAsEver(const QString &text)
{
    return Wording::fill(QStringLiteral("'%1' is not a valid integer value"), {text});
}

QString PlatformMessages::listIndexOutOfBounds(qsizetype index)
{
    return Wording::format(ListIndexText, {QString::number(index)});
}
