#include "cli/ListCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

const QString kSeparatorOption = QStringLiteral("separator");
const QString kAppendOption = QStringLiteral("append");

int usageError(const QString &reason)
{
    return CliExit::usageError(ListCommand::kName, ListCommand::usage(), reason);
}

// One line each, every line escaped on its own: the breaks between them are
// the command's, a break inside one came from the file.
int failure(const QStringList &lines)
{
    QStringList shown;
    for (const QString &line : lines)
        shown << ConsoleText::escaped(line);
    QTextStream(stderr) << "tikvora-cli list: " << shown.join(u'\n') << '\n';
    return CliExit::kFailure;
}

int failure(const QString &message)
{
    return failure(QStringList {message});
}

int exportList(const DeviceList &list, const QString &file, QChar separator)
{
    if (auto written = DeviceCsv::write(file, list, separator); !written)
        return failure(written.error().message);
    const int clocks = list.hasRecords() ? list.rows() - 1 : 0;
    QTextStream(stdout) << "exported " << clocks << (clocks == 1 ? " clock" : " clocks") << " to "
                        << ConsoleText::escaped(file) << '\n';
    return CliExit::kSuccess;
}

int importList(DeviceList &list, const FolderFiles &files, const TextTable &texts, const QString &file,
               bool append)
{
    const auto import = DeviceCsv::read(file, texts);
    if (!import)
        return failure(QStringList {texts.entry(ImportRefused), import.error().message});
    if (!import->problems.isEmpty()) {
        QStringList lines {texts.entry(ImportRefused)};
        for (const DeviceCsv::Problem &problem : import->problems)
            lines << DeviceCsv::describe(problem, texts);
        return failure(lines);
    }

    if (append)
        list.appendRecords(import->records);
    else
        list.replaceRecords(import->records);
    if (auto saved = list.save(files.list()); !saved)
        return failure(saved.error().message);
    const qsizetype clocks = import->records.size();
    QTextStream(stdout) << (append ? "added " : "replaced the list with ") << clocks
                        << (clocks == 1 ? " clock" : " clocks") << " from " << ConsoleText::escaped(file)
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
                          "  tikvora-cli list import FILE [--dir FOLDER] [--append]\n"
                          "      Reads such a file, with the separator of its header, and replaces\n"
                          "      FOLDER's device list with its clocks, or adds them below the last\n"
                          "      one with --append; then saves List.txt. Every line is checked first\n"
                          "      (fields, address or range, one of the ten profile names); any\n"
                          "      problem is printed with its line number and nothing changes.\n"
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
    parser.addPositionalArgument(QStringLiteral("export|import"), QStringLiteral("what to do"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the CSV file"));
}

int ListCommand::run(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != kMaxArguments)
        return usageError(QStringLiteral("needs export or import and a FILE"));
    const QString &action = arguments.at(0);
    const QString &file = arguments.at(1);
    const FolderFiles files = CliFolder::files(parser);
    // The folder's texts word the lock's message and the list's headings.
    const auto open = [&files](DeviceList &list) {
        return ProgramFolder::open(
            files, {ProgramFolder::Texts::IfReadable, false, ProgramFolder::List::Existing}, &list);
    };

    if (action == QLatin1String("export")) {
        if (parser.isSet(kAppendOption))
            return usageError(QStringLiteral("--append is for import"));
        const QString separator = parser.isSet(kSeparatorOption) ? parser.value(kSeparatorOption)
                                                                 : QString(DeviceCsv::kDefaultSeparator);
        if (separator.size() != 1 || !DeviceCsv::isExportSeparator(separator.at(0)))
            return usageError(QStringLiteral("the separator is \";\" or \",\""));
        DeviceList list;
        const auto opened = open(list);
        if (!opened)
            return failure(opened.error().message);
        if (auto own = files.refuseAsOutput(file); !own)
            return failure(own.error().message);
        return exportList(list, file, separator.at(0));
    }
    if (action == QLatin1String("import")) {
        if (parser.isSet(kSeparatorOption))
            return usageError(QStringLiteral("an import takes the separator from the file's header"));
        DeviceList list;
        const auto opened = open(list);
        if (!opened)
            return failure(opened.error().message);
        return importList(list, files, opened->texts, file, parser.isSet(kAppendOption));
    }
    return usageError(QStringLiteral("unknown action %1").arg(action));
}
