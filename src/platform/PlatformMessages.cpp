#include "platform/PlatformMessages.h"

#include "platform/Wording.h"

#include <QDir>
#include <QLocale>

#include <array>
#include <cstring>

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

QString PlatformMessages::systemError(int errorNumber)
{
    std::array<char, 256> buffer {};
    // The GNU strerror_r: the message, in the buffer or a static string.
    return QString::fromLocal8Bit(::strerror_r(errorNumber, buffer.data(), buffer.size()));
}

QString PlatformMessages::inUsersLanguage(const QString &reason)
{
    // Error numbers of Linux run from 1 to 133.
    constexpr int kLastErrorNumber = 133;
    for (int number = 1; number <= kLastErrorNumber; ++number) {
        if (reason == qt_error_string(number))
            return systemError(number);
    }
    return reason;
}

QString PlatformMessages::listIndexOutOfBounds(qsizetype index)
{
    return Wording::format(ListIndexText, {QString::number(index)});
}
