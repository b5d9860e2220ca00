#pragma once

#include "platform/PlatformText.h"

#include <QString>

// The wording of the errors that operators have always seen from this
// program, so that error boxes and log lines keep reading the same: from the
// installed text table (Wording).
class PlatformMessages
{
public:
    PlatformMessages() = delete;

    // Cannot open file "<path>". <reason>
    static QString cannotOpenFile(const QString &path, const QString &reason);
    // Cannot create file "<path>". <reason>
    static QString cannotCreateFile(const QString &path, const QString &reason);
    // The reasons for a file the program will not read: it is not a regular
    // file (a folder, a FIFO, a device), or it is larger than its limit.
    static QString notARegularFile();
    static QString largerThan(qint64 maxBytes);
    // A number with its digits grouped by commas: 4,194,304.
    static QString groupedNumber(qint64 number);
    // The reason for a file that could not be written because its disk has
    // no room left (ENOSPC).
    static QString diskFull();
    // Unable to write to <path>
    static QString unableToWrite(const QString &path);
    // '<text>' is not a valid integer value
    static QString notAValidInteger(const QString &text);
    // The same always in the platform's own words, whatever the text table
    // says: the communication dialog's port keeps the message operators
    // have always seen there.
    static QString notAValidIntegerAsEver(const QString &text);
    // List index out of bounds (<index>)
    static QString listIndexOutOfBounds(qsizetype index);

    // The system's reason for an error number in the user's language
    // (LC_MESSAGES), as the C library and every other program on the system
    // word it: "Adresár alebo súbor neexistuje" under a Slovak locale.
    static QString systemError(int errorNumber);
    // A reason that Qt gave for a failed file operation, in the user's
    // language: Qt words the commonest error numbers itself, in English
    // only; those become the C library's words. Any other text is returned
    // as it is.
    static QString inUsersLanguage(const QString &reason);
};
