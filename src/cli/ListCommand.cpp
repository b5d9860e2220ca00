/*
 * Copies a folder's device list to a CSV file or takes one in. run() checks the action and its
 * options, then opens the folder, which loads the list and takes the lock, and hands both to
 * exportList() or importList(). An import changes the list in memory only after the whole file has
 * passed, and List.txt only with the final save. The opened folder must be kept until then, since
 * letting it go gives up the lock.
 */
#include "cli/ListCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

const QString kSeparatorOption = QStringLiteral("separator");
const QString kAppendOption = QStringLiteral("append");
const QString kAllowEmptyOption = QStringLiteral("allow-empty");

int usageError(const QString &reason)
{
    return CliExit::usageError(ListCommand::kName, reason);
}

// One line each, every line escaped on its own: the breaks between them are
// the command's, a break inside one came from the file.
int failure(const QStringList &lines)
{
    return CliExit::failure(ListCommand::kName, lines);
}

// Wraps a single message in a list, so it goes the same way as several lines.
int failure(const QString &message)
{
    return failure(QStringList {message});
}

int exportList(const DeviceList &list, const QString &file, QChar separator)
{
    // The success line below is printed only after the file is written, so a script that sees it
    // can use the file.
    if (auto written = DeviceCsv::write(file, list, separator); !written)
        return failure(written.error().message);
    QTextStream(stdout) << ConsoleText::escaped(
                               Wording::format(ExportDone, {file, QString::number(list.clockCount())}))
                        << '\n';
    return CliExit::kSuccess;
}

// The list must already be loaded from the folder: its encoding is needed to read the file, and
// --append adds to its rows. The steps run from reading through checking to changing and saving,
// and each failure returns before the next step.
int importList(DeviceList &list, const FolderFiles &files, const TextTable &texts, const QString &file,
               bool append, bool allowEmpty)
{
    // The list's encoding goes along because a character that its code page lacks counts as a
    // problem of the file.
    const auto import = DeviceCsv::read(file, texts, list.encoding());
    // This is a file that could not be taken in as a whole, with one reason. Problems in single
    // lines come in the next check, which prints a line for each.
    if (!import)
        return failure(QStringList {texts.entry(ImportRefused), import.error().message});
    // The import is all or nothing: one bad line among fifty good ones refuses the file, and the
    // list stays as it was.
    if (import->hasProblems())
        return failure(QStringList {texts.entry(ImportRefused)} + DeviceCsv::describeEach(*import, texts));
    // A file of its header alone would empty the list: only when asked for.
    if (import->records.isEmpty() && !append && !allowEmpty)
        return failure(texts.entry(ImportEmptyRefused));

    // Only the list in memory changes here. A file without records gets this far with --append,
    // which adds nothing, or with --allow-empty, which empties the list.
    if (append)
        list.appendRecords(import->records);
    else
        list.replaceRecords(import->records);
    // A failed save gives exit status 1 and no success line, although the list in memory has
    // already changed; that copy is dropped when run() returns.
    if (auto saved = list.save(files.list()); !saved)
        return failure(saved.error().message);
    // The clocks of the import are counted, not those of the list: adding 3 clocks to a list of 40
    // reports 3.
    const QStringList values {file, QString::number(DeviceList::clockCount(import->records))};
    QTextStream(stdout) << ConsoleText::escaped(append ? Wording::format(ImportAppended, values)
                                                       : Wording::format(ImportReplaced, values))
                        << '\n';
    return CliExit::kSuccess;
}

} // namespace

QString ListCommand::usage()
{
    return QStringLiteral("  tikvora-cli list export FILE [--dir FOLDER] [--separator ;|,]\n"
                          "      Writes FOLDER's device list to FILE as CSV (UTF-8 with a byte-order\n"
                          "      mark, header mark;address;description;profile;status), separated by\n"
                          "      \";\" unless --separator names \",\".\n"
                          "  tikvora-cli list import FILE [--dir FOLDER] [--append] [--allow-empty]\n"
                          "      Reads such a file, with the separator of its header, and replaces\n"
                          "      FOLDER's device list with its clocks, or adds them below the last\n"
                          "      one with --append; then saves List.txt. Every line is checked first\n"
                          "      (fields, address or range, one of the ten profile names); any\n"
                          "      problem is printed with its line number (the first 100, then a\n"
                          "      count of the rest) and nothing changes. A file of its header alone\n"
                          "      empties the list only with --allow-empty. A file without a\n"
                          "      byte-order mark is read as UTF-8 when it is valid UTF-8, else in\n"
                          "      the code page Windows-1250; a character the list's code page\n"
                          "      lacks is a problem. Cells written after a single quote (\"'=1\")\n"
                          "      lose it, as the export adds it to keep spreadsheets from reading\n"
                          "      formulas.\n"
                          "      FOLDER defaults to the program folder. Exit status 0 when done, 1\n"
                          "      when the list could not be read, written or imported, 2 for a\n"
                          "      usage error.\n");
}

void ListCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption(
        {kSeparatorOption, QStringLiteral("the export's separator"), QStringLiteral("SEPARATOR")});
    parser.addOption({kAppendOption, QStringLiteral("add the imported clocks to the list")});
    parser.addOption({kAllowEmptyOption, QStringLiteral("let a file without clocks empty the list")});
    parser.addPositionalArgument(QStringLiteral("export|import"), QStringLiteral("what to do"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the CSV file"));
}

int ListCommand::run(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    // The number of arguments is settled first, because at() must not be called with an index past
    // the end.
    if (arguments.size() != kMaxArguments)
        return usageError(QStringLiteral("needs export or import and a FILE"));
    const QString &action = arguments.at(0);
    const QString &file = arguments.at(1);
    // This only names the files; the folder is opened later, so a usage error below is reported
    // without taking the lock.
    const FolderFiles files = CliFolder::files(parser);
    // The folder's texts word the lock's message and the list's headings. A
    // folder that cannot be opened (missing, held, without its list) cannot
    // be used.
    const auto open = [&files](DeviceList &list) {
        // Fills the list given and returns what holds the folder's lock. Each caller keeps the
        // result in a local variable up to its return, so no other program can take the folder
        // while the list is read or written.
        return ProgramFolder::open(files,
                                   {ProgramFolder::Texts::IfReadable, false, ProgramFolder::List::Existing,
                                    FolderTexts::delivered()},
                                   &list);
    };

    if (action == QLatin1String("export")) {
        // An option of the other action is refused, not ignored, so that someone who typed export
        // for import learns of it.
        for (const QString &option : {kAppendOption, kAllowEmptyOption}) {
            if (parser.isSet(option))
                return usageError(QStringLiteral("--%1 is for import").arg(option));
        }
        const QString separator = parser.isSet(kSeparatorOption) ? parser.value(kSeparatorOption)
                                                                 : QString(DeviceCsv::kDefaultSeparator);
        // The size is tested before at(0), which would fail on an empty value. ";;" is refused by
        // its size and a single other character by isExportSeparator().
        if (separator.size() != 1 || !DeviceCsv::isExportSeparator(separator.at(0)))
            return usageError(QStringLiteral("the separator is \";\" or \",\""));
        DeviceList list;
        const auto opened = open(list);
        if (!opened)
            return CliExit::unusable(kName, opened.error().message);
        // FILE is checked against the folder's own rules before anything is written, so a refused
        // name leaves the file there untouched. The status is 1, as the folder itself could be
        // used.
        if (auto own = files.refuseAsOutput(file); !own)
            return failure(own.error().message);
        return exportList(list, file, separator.at(0));
    }
    if (action == QLatin1String("import")) {
        // DeviceCsv::read() is given no separator, so the option would have no effect here.
        if (parser.isSet(kSeparatorOption))
            return usageError(QStringLiteral("an import takes the separator from the file's header"));
        DeviceList list;
        const auto opened = open(list);
        if (!opened)
            return CliExit::unusable(kName, opened.error().message);
        // The texts come from the opened folder, so problems are worded in its language. The lock
        // is still held while importList() saves.
        return importList(list, files, opened->texts, file, parser.isSet(kAppendOption),
                          parser.isSet(kAllowEmptyOption));
    }
    // Names are compared exactly, so "Export" ends here too, and the folder has not been opened.
    return usageError(QStringLiteral("unknown action %1").arg(action));
}
