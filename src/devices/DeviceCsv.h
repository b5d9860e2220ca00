#pragma once

#include "devices/DeviceList.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class TextTable;

// The device list as a CSV file for spreadsheets: UTF-8 with a byte-order
// mark, CR LF, one header row "mark;address;description;profile;status" and
// then one row per clock with its five cells in list order. A field is put in
// double quotes when it holds the separator, a quote or a line break (a quote
// inside doubled), so that exporting and importing again changes nothing.
//
// ";" is the separator that spreadsheets in Central European locales expect;
// "," is accepted as well, and an import takes the one its header uses.
class DeviceCsv
{
public:
    DeviceCsv() = delete;

    static constexpr char16_t kDefaultSeparator = u';';
    static constexpr const char *kHeader[DeviceList::kColumns] = {"mark", "address", "description", "profile",
                                                                  "status"};

    // The largest file imported: twice a list file's limit leaves room for
    // quotes around every field; a larger file is refused, as is anything
    // but a regular file.
    static constexpr qint64 kMaxFileBytes = 2 * DeviceList::kMaxFileBytes;

    // ";" and ",": what an export may be asked to write.
    static bool isExportSeparator(QChar separator);

    // A field as the file holds it: in quotes when it needs them. And a
    // row's fields so, between separators (no line break): the one quoting
    // rule of every CSV file the program writes.
    static QString quoted(const QString &field, QChar separator = kDefaultSeparator);
    static QString line(const QStringList &fields, QChar separator = kDefaultSeparator);

    // The clocks of the list (none for a list holding only the placeholder
    // row), with the header row, ready to be written.
    static Result<QByteArray> toBytes(const DeviceList &list, QChar separator = kDefaultSeparator);
    // toBytes() written atomically.
    static Result<void> write(const QString &path, const DeviceList &list,
                              QChar separator = kDefaultSeparator);

    // One reason a file cannot be imported, worded from the text table, and
    // the file line (counted from 1, the header) where its row starts.
    struct Problem
    {
        int line = 0;
        QString reason;
    };
    struct Import
    {
        QList<DeviceList::Cells> records;
        // Empty when every row can go into the list.
        QList<Problem> problems;
    };

    // Checks every row before any is taken: the header, the number of fields,
    // an address or a range as a send reads it, and a profile named as one of
    // the ten in `texts`. All problems are listed; the records are those of a
    // file without any. A file without a byte-order mark is read in the 8-bit
    // code page, as every text file of the program.
    static Import parse(const QByteArray &bytes, const TextTable &texts);
    // parse() of a file; a file that cannot be read is the platform's error.
    static Result<Import> read(const QString &path, const TextTable &texts);

    // "<line label> <number>: <reason>", as error boxes and the command line
    // show a problem.
    static QString describe(const Problem &problem, const TextTable &texts);
    // The refused import's heading and one line per problem; past maxLines
    // (when not negative) one "..." line stands for the rest.
    static QString describeAll(const QList<Problem> &problems, const TextTable &texts,
                               qsizetype maxLines = -1);
};
