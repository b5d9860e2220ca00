#include "cli/CheckCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "devices/DeviceList.h"
#include "devices/DeviceListCheck.h"
#include "plan/PlanFile.h"
#include "platform/TextFile.h"
#include "profiles/ProfileCheck.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"
#include "transfer/RunProfiles.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// Prints "<file>: <text>" lines and counts them.
class FindingPrinter
{
public:
    explicit FindingPrinter(const TextTable &texts) : m_texts(texts), m_out(stdout) { }

    void print(const QString &file, const QString &text)
    {
        m_out << ConsoleText::escaped(file + QStringLiteral(": ") + text) << '\n';
        ++m_count;
    }
    void print(const QString &file, const QList<Finding> &findings)
    {
        for (const Finding &finding : findings)
            print(file, finding.text(m_texts));
    }
    [[nodiscard]] int count() const { return m_count; }

private:
    const TextTable &m_texts;
    QTextStream m_out;
    int m_count = 0;
};

} // namespace

QString CheckCommand::usage()
{
    return QStringLiteral("  tikvora-cli check [--dir FOLDER]\n"
                          "      Checks FOLDER (by default the program folder) before a send: the ten\n"
                          "      profiles as the profile editor's warnings do, and List.txt for marked\n"
                          "      clocks with an unknown profile, addresses or ranges that are not\n"
                          "      valid, and addresses given twice; a profile that marked clocks select\n"
                          "      and that is still the untouched default (20 empty slots, time server\n"
                          "      0.0.0.0); and Plan.ini, when there is one,\n"
                          "      as the plan is read. One line per finding, naming the file and the\n"
                          "      row or line. Exit status 0 when nothing was found, 1 when anything\n"
                          "      was, 2 for a usage error.\n");
}

void CheckCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
}

namespace {

Result<void> wholeList(const QString &path)
{
    const auto lines = TextFile::read(path, DeviceList::kMaxFileBytes);
    if (!lines)
        return lines.error();
    return DeviceList::checkWhole(lines->lines, path);
}

} // namespace

int CheckCommand::run(const QCommandLineParser &parser)
{
    const auto folder = CliFolder::toRead(parser);
    if (!folder)
        return CliExit::unusable(kName, folder.error().message);
    const FolderFiles files(*folder);
    // Read as a send reads them: the folder's texts, or the delivered ones
    // when it has none, give the profile names that its rows are judged by.
    const auto texts =
        ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead, FolderTexts::delivered());
    if (!texts)
        return CliExit::unusable(kName, texts.error().message);
    FindingPrinter printer(*texts);
    for (int number = 1; number <= ProfileFile::kProfileCount; ++number) {
        const QString name = files.name(FolderFiles::File::Profile, number);
        const auto lines = ProfileFile::readLines(files.profile(number));
        if (!lines)
            printer.print(name, lines.error().message);
        else
            printer.print(name, ProfileCheck::file(*lines));
    }

    const QString listName = files.name(FolderFiles::File::List);
    DeviceList list;
    // A missing list would load as a new, empty one; for a send it is missing.
    if (auto loaded = list.loadExisting(files.list(), *texts); !loaded) {
        printer.print(listName, loaded.error().message);
    } else if (const auto whole = wholeList(files.list()); !whole) {
        // Too short for one row: it reads as no clock, and a restore refuses it.
        printer.print(listName, whole.error().message);
    } else {
        // A first start's profile that marked clocks would get as it is.
        for (const int number : RunProfiles::untouchedDefaults(list.markedSnapshot(), *texts, files.folder()))
            printer.print(files.name(FolderFiles::File::Profile, number),
                          texts->entry(UntouchedDefaultFinding));
        printer.print(listName, DeviceListCheck::check(list, *texts));
    }

    // A folder without a plan has nothing to check there.
    if (auto plan = PlanFile::load(files.plan()); !plan)
        printer.print(files.name(FolderFiles::File::Plan), plan.error().message);

    return printer.count() == 0 ? CliExit::kSuccess : CliExit::kFailure;
}
