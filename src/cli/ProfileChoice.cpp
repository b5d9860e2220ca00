/*
 * Turns a command line into one profile path and its folder, or into an error that says what is
 * wrong. The parser needs setUp before it parses; from then takes one of two routes that exclude
 * each other, a file named outright or a number looked up in a folder.
 */
#include "cli/ProfileChoice.h"

#include "cli/CliFolder.h"
#include "platform/IntegerText.h"
#include "profiles/ProfileFile.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace {

const QString kFileOption = QStringLiteral("file");

// The profile's number as the user typed it: 1 .. 10, digits only.
std::optional<int> profileNumber(const QString &text)
{
    const auto number = IntegerText::parse(text, IntegerText::Mode::CommandLine);
    // Checked here so that from asks FolderFiles::profile only for numbers from 1 to
    // kProfileCount.
    if (!number || *number < 1 || *number > ProfileFile::kProfileCount)
        return std::nullopt;
    return *number;
}

} // namespace

void ProfileChoice::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption({kFileOption, QStringLiteral("one profile file"), QStringLiteral("PATH")});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("the profile number, 1 .. 10"));
}

Result<ProfileChoice> ProfileChoice::from(const QCommandLineParser &parser)
{
    const QStringList numbers = parser.positionalArguments();
    if (parser.isSet(kFileOption)) {
        if (CliFolder::isSet(parser) || !numbers.isEmpty())
            return Error {QStringLiteral("--file takes no --dir and no profile number")};
        const QString file = parser.value(kFileOption);
        // Started in /srv, "--file p/x.txt" keeps the path as typed and gives the folder /srv/p;
        // the file need not exist for this.
        return ProfileChoice {file, QFileInfo(file).absolutePath()};
    }
    if (numbers.isEmpty())
        return Error {QStringLiteral("a profile number or --file is needed")};
    const auto number = profileNumber(numbers.first());
    if (!number) {
        return Error {QStringLiteral("the profile number must be 1 .. %1, not %2")
                          .arg(QString::number(ProfileFile::kProfileCount), numbers.first())};
    }
    const FolderFiles files = CliFolder::files(parser);
    return ProfileChoice {files.profile(*number), files.folder()};
}
