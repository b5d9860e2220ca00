#pragma once

#include <QString>

// Text-table entries of the platform's messages. They are numbered here,
// where the messages are made, since this layer cannot see the table's own
// list (texts/TextEntry.h, which leaves these numbers to them).
enum PlatformText : int
{
    DiskFullText = 239,
    CannotOpenFileText = 240, // the file, the reason
    CannotCreateFileText = 241, // the file, the reason
    NotARegularFileText = 242,
    LargerThanText = 243, // the limit in bytes
    UnableToWriteText = 244, // the file
    NotAnIntegerText = 245, // the text
    ListIndexText = 246, // the index
    FolderInUseByText = 247, // the folder, the program, the lock file
    ProgramOnComputerText = 248, // the program, its process, the computer
    AnotherProgramText = 249,
    ThisComputerText = 250,
    // The lock file cannot be used: it is not a file (the file, one of the
    // kinds), a step failed (the file, one of the steps, the system's
    // reason), or it keeps being replaced (the file).
    LockNotAFileText = 223,
    LockFileKindsText = 224, // folder|link|FIFO|socket|device|other, separated by "|"
    LockCannotUseText = 225,
    LockStepsText = 226, // opened|created|read|locked, separated by "|"
    LockKeepsChangingText = 227,
};

// The wording of the errors that operators have always seen from this
// program, so that error boxes and log lines keep reading the same: from the
// installed text table (Wording), or the platform's own English words.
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
