#include "cli/CheckCommand.h"

#include "backup/SetupFiles.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "devices/DeviceList.h"
#include "devices/DeviceListCheck.h"
#include "profiles/ProfileCheck.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"
#include "transfer/RunProfiles.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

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
    // Words each finding with the text table and passes it to the overload above, so the count
    // grows by one per finding; an empty list prints and counts nothing.
    void print(const QString &file, const QList<Finding> &findings)
    {
        for (const Finding &finding : findings)
            print(file, finding.text(m_texts));
    }
    [[nodiscard]] int count() const { return m_count; }

private:
    // Only a reference: the table has to outlive the printer, which is why run declares it first.
    const TextTable &m_texts;
    QTextStream m_out;
    int m_count = 0;
};

} // namespace

QString CheckCommand::usage()
{
    return QStringLiteral("  tikvora-cli check [--dir FOLDER]\n"
                          "      Checks FOLDER (by default the program folder) before a send. Every\n"
                          "      file of the folder that is there is read as the program reads it and\n"
                          "      within its limit: List.txt, the ten profiles, Tikvora.INI,\n"
                          "      TikvoraText.ini, Plan.ini, Tikvora.Log and the ledger Tikvora.db\n"
                          "      (read-only, so a send that writes it meanwhile goes on). Then the\n"
                          "      profiles as the profile editor's warnings do, List.txt for marked\n"
                          "      clocks with an unknown profile, addresses or ranges that are not\n"
                          "      valid, and addresses given twice, and a profile that marked clocks\n"
                          "      select and that is still the untouched default (20 empty slots, time\n"
                          "      server 0.0.0.0). A missing list or profile is a finding; the other\n"
                          "      files may be missing. One line per finding, naming the file and the\n"
                          "      row or line. Exit status 0 when nothing was found, 1 when anything\n"
                          "      was, 2 for a usage error.\n");
}

void CheckCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
}

namespace {

using Kind = SetupFiles::Kind;

// The order of the findings: the profiles, then the list (whose marked
// clocks name untouched profiles), then the other files as the folder's
// description has them.
int rank(Kind kind)
{
    return kind == Kind::Profile ? 0 : kind == Kind::DeviceList ? 1 : 2;
}

// A profile's warnings name each line the reader stops at, and more.
void checkProfile(FindingPrinter &printer, const SetupFiles::Member &member, const QString &name)
{
    const auto lines = ProfileFile::readLines(member.path);
    if (!lines) {
        printer.print(name, lines.error().message);
        return;
    }
    const QList<Finding> findings = ProfileCheck::file(*lines);
    if (findings.isEmpty()) {
        if (auto readable = SetupFiles::checkInFolder(member); !readable)
            printer.print(name, readable.error().message);
    }
    printer.print(name, findings);
}

void checkList(FindingPrinter &printer, const SetupFiles::Member &member, const FolderFiles &files,
               const TextTable &texts)
{
    const QString name = files.name(FolderFiles::File::List);
    DeviceList list;
    // A missing list would load as a new, empty one; for a send it is missing.
    if (auto loaded = list.loadExisting(member.path, texts); !loaded) {
        printer.print(name, loaded.error().message);
        return;
    }
    // Too short for one row: it reads as no clock, and a restore refuses it.
    if (auto readable = SetupFiles::checkInFolder(member); !readable) {
        printer.print(name, readable.error().message);
        return;
    }
    // A first start's profile that marked clocks would get as it is.
    for (const int number : RunProfiles::untouchedDefaults(list.markedSnapshot(), texts, files.folder()))
        printer.print(files.name(FolderFiles::File::Profile, number), texts.entry(UntouchedDefaultFinding));
    printer.print(name, DeviceListCheck::check(list, texts));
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
    // The folder's own that cannot be read are a finding below, and the
    // delivered ones judge the rest.
    auto texts = ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead, FolderTexts::delivered());
    if (!texts && QFileInfo::exists(files.texts())) {
        texts = TextTable::read(FolderTexts::delivered());
        if (texts)
            texts->installAsWording();
    }
    if (!texts)
        return CliExit::unusable(kName, texts.error().message);
    FindingPrinter printer(*texts);

    // Every file of the folder's description that is there, each as its
    // reader takes it and within its limit; the list and the profiles are
    // needed, the others may be missing.
    const SetupFiles setup(files);
    QList<SetupFiles::Member> members = setup.members();
    std::stable_sort(members.begin(), members.end(),
                     [](const auto &left, const auto &right) { return rank(left.kind) < rank(right.kind); });
    for (const SetupFiles::Member &member : members) {
        const QString name = QFileInfo(member.path).fileName();
        switch (member.kind) {
        case Kind::Profile:
            checkProfile(printer, member, name);
            break;
        case Kind::DeviceList:
            checkList(printer, member, files, *texts);
            break;
        case Kind::Settings:
        case Kind::Texts:
        case Kind::Log:
        case Kind::Plan:
        case Kind::Ledger:
            if (auto readable = SetupFiles::checkInFolder(member); !readable)
                printer.print(name, readable.error().message);
            break;
        }
    }
    return printer.count() == 0 ? CliExit::kSuccess : CliExit::kFailure;
}
