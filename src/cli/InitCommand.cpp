#include "cli/InitCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "devices/DeviceList.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

void printWritten(const QStringList &written)
{
    QTextStream out(stdout);
    for (const QString &path : written)
        out << ConsoleText::escaped(Wording::format(InitWrote, {QDir::toNativeSeparators(path)})) << '\n';
}

} // namespace

QString InitCommand::usage()
{
    return QStringLiteral("  tikvora-cli init [--dir FOLDER]\n"
                          "      Makes FOLDER (by default the program folder) ready, as the window's\n"
                          "      first start does: writes the delivered TikvoraText.ini, the ten\n"
                          "      profiles Profile1.txt to Profile10.txt and an empty List.txt, each\n"
                          "      only where it is missing; a file that is there is never changed.\n"
                          "      One line per file written, or one that says the folder was ready.\n"
                          "      Exit status 0 when the folder is ready, 1 when a file could not be\n"
                          "      read or written, 2 for a usage error.\n");
}

void InitCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
}

int InitCommand::run(const QCommandLineParser &parser)
{
    const FolderFiles files = CliFolder::files(parser);
    // The folder's lock is held while the files are written; the text file
    // comes first, so that the list's headings and every later message
    // speak it.
    const auto opened = ProgramFolder::open(
        files,
        {ProgramFolder::Texts::MustRead, false, ProgramFolder::List::None, FolderTexts::delivered(), true});
    if (!opened)
        return CliExit::unusable(kName, opened.error().message);
    QStringList written;
    if (opened->textsProvided)
        written.append(files.texts());

    // The window's own start-up step: a missing profile is written from the
    // one before it, the default profile before any.
    if (auto created = ProgramFolder::createProfiles(files, &written); !created) {
        printWritten(written);
        return CliExit::failure(kName, created.error().message);
    }

    // An empty list, as the window's first close writes it: the header row
    // from the texts and one blank row.
    if (!QFileInfo::exists(files.list())) {
        DeviceList list;
        auto saved = list.load(files.list(), opened->texts);
        if (saved)
            saved = list.save(files.list());
        if (!saved) {
            printWritten(written);
            return CliExit::failure(kName, saved.error().message);
        }
        written.append(files.list());
    }

    printWritten(written);
    if (written.isEmpty())
        QTextStream(stdout) << ConsoleText::escaped(Wording::format(
                                   InitNothingToDo, {QDir::toNativeSeparators(files.folder())}))
                            << '\n';
    return CliExit::kSuccess;
}
