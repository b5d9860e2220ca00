#pragma once

#include "devices/DeviceList.h"
#include "platform/CsvText.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class TextTable;

// The device list as a CSV file for spreadsheets: UTF-8 with a byte-order
// mark, one header row "mark;address;description;profile;status" and then
// one row per clock with its five cells in list order (a mark other than
// "1" or "0" as empty: it means unmarked), written as every CSV of the
// program is (CsvText: quotes, the formula mark, CR LF), so that exporting
// and importing again changes nothing; an import takes the formula mark off
// again.
//
// ";" is the separator that spreadsheets in Central European locales expect;
// "," is accepted as well, and an import takes the one its header uses, or
// the one a first line "sep=;" names, as spreadsheets write it.
class DeviceCsv
{
public:
    DeviceCsv() = delete;

    static constexpr char16_t kDefaultSeparator = CsvText::kDefaultSeparator;
    static constexpr const char *kHeader[DeviceList::kColumns] = {"mark", "address", "description", "profile",
                                                                  "status"};

    // The largest file imported: twice a list file's limit leaves room for
    // quotes around every field; a larger file is refused, as is anything
    // but a regular file.
    static constexpr qint64 kMaxFileBytes = 2 * DeviceList::kMaxFileBytes;

    // ";" and ",": what an export may be asked to write.
    static bool isExportSeparator(QChar separator);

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
    // At most this many problems are kept with their reasons; the rest are
    // only counted, so that a file of nothing but bad rows costs memory in
    // proportion to the file, not to its number of problems.
    static constexpr qsizetype kMaxListedProblems = 100;
    // A cell quoted in a reason is cut to this many characters and "…".
    static constexpr qsizetype kMaxQuotedLength = 80;

    struct Import
    {
        // Only from a file without problems.
        QList<DeviceList::Cells> records;
        // The first kMaxListedProblems problems, in file order, and how many
        // more there are: none when every row can go into the list.
        QList<Problem> problems;
        qsizetype unlistedProblems = 0;

        [[nodiscard]] bool hasProblems() const { return !problems.isEmpty(); }
    };

    // Checks every row before any is taken: the header, the number of fields,
    // the mark ("1" marked, empty or "0" unmarked), an address or a range as
    // a send reads it, a profile named as one of the ten in `texts`, and that
    // every character fits `listEncoding`, the encoding the list is saved
    // in. The records are those of a file without any problem.
    //
    // A file with a byte-order mark is read as it says; without one, as UTF-8
    // when it is valid UTF-8 (as spreadsheets write it), else in the 8-bit
    // code page. Spreadsheets' additions are taken: a first line "sep=;",
    // empty columns after the status, and rows of nothing but separators
    // (skipped as empty lines are).
    static Import parse(const QByteArray &bytes, const TextTable &texts,
                        TextEncoding listEncoding = TextEncoding::Ansi);
    // parse() of a file; a file that cannot be read is the platform's error.
    static Result<Import> read(const QString &path, const TextTable &texts,
                               TextEncoding listEncoding = TextEncoding::Ansi);

    // "<line label> <number>: <reason>", as error boxes and the command line
    // show a problem.
    static QString describe(const Problem &problem, const TextTable &texts);
    // The refused import's problems, one line each: first at most maxLines
    // (when not negative) of the listed ones, then, when there are more, a
    // line that counts the rest.
    static QStringList describeEach(const Import &import, const TextTable &texts, qsizetype maxLines = -1);
    // The refused import's heading above describeEach()'s lines.
    static QString describeAll(const Import &import, const TextTable &texts, qsizetype maxLines = -1);
};
