/*
 * Turns the command line into the paths and requests the program starts with. The one-argument
 * parse() only reads and checks arguments, and stops at the first error. locate() then fills in
 * what depends on the executable's path, so files() is complete only after it; the two-argument
 * parse() runs both in that order. withoutQtOptions() touches no options object: it filters an
 * argument list that can then be given to parse().
 */
#include "app/StartOptions.h"

#include "platform/CommandLine.h"
#include "platform/FolderFiles.h"
#include "platform/ProgramLocation.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// Shared by the registration and the look-up in parse(), so that the two cannot differ in
// spelling.
const QString kDirOption = QStringLiteral("dir");
const QString kScreenshotOption = QStringLiteral("screenshot");
const QString kWindowOption = QStringLiteral("window");
const QString kHelpOption = QStringLiteral("help");
const QString kVersionOption = QStringLiteral("version");

} // namespace

Result<StartOptions> StartOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    CommandLine::prepare(parser);
    parser.addOption({{QStringLiteral("h"), kHelpOption}, QStringLiteral("this text")});
    parser.addOption({kVersionOption, QStringLiteral("the program's version")});
    parser.addOption({kDirOption, QStringLiteral("the program folder"), QStringLiteral("FOLDER")});
    parser.addOption(
        {kScreenshotOption, QStringLiteral("a picture of the main window"), QStringLiteral("FILE")});
    parser.addOption(
        {kWindowOption, QStringLiteral("the window --screenshot pictures"), QStringLiteral("NAME")});
    if (auto parsed = CommandLine::parse(parser, arguments); !parsed)
        return parsed.error();

    StartOptions options;
    // Help and version are only recorded here; the options below are still checked and can still
    // fail.
    options.helpRequested = parser.isSet(kHelpOption);
    options.versionRequested = parser.isSet(kVersionOption);
    if (parser.isSet(kDirOption)) {
        const QString folder = parser.value(kDirOption);
        // The folder must already exist; it is not created here. An empty value is refused as
        // well, since an empty path is no directory, so an empty programFolder later means that
        // --dir was not given.
        if (!QFileInfo(folder).isDir())
            return Error {QStringLiteral("--dir: ") + Wording::format(FolderNotUsable, {folder})};
        options.programFolder = FolderFiles::absoluteFolder(folder);
    }
    // Made absolute at once, so that a later change of the working directory does not move the
    // picture.
    if (parser.isSet(kScreenshotOption))
        options.screenshotPath = QFileInfo(parser.value(kScreenshotOption)).absoluteFilePath();
    if (parser.isSet(kWindowOption)) {
        // Relies on the screenshot path having been read above. The order on the command line does
        // not matter.
        if (options.screenshotPath.isEmpty())
            return Error {QStringLiteral("--window is only for --screenshot")};
        options.screenshotWindow = parser.value(kWindowOption);
        // The comparison is case-sensitive: "mainform" is refused. The default name is not
        // checked, as it is only replaced when --window is given.
        if (!windowNames().contains(options.screenshotWindow))
            return Error {
                QStringLiteral("--window: no window is named \"%1\"").arg(options.screenshotWindow)};
    }
    return options;
}

// Keeps the order of what remains. From "-platform", "offscreen", "--dir", "X" the first is
// dropped, the index steps over its value, and "--dir", "X" are left.
QStringList StartOptions::withoutQtOptions(const QStringList &arguments)
{
    // QGuiApplication's and QApplication's options, with one or two leading
    // dashes; those of the first list take the next argument as their value
    // unless it is joined with "=".
    static const QStringList withValue {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("display"),
        QStringLiteral("geometry"),        QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("session"),
        QStringLiteral("qmljsdebugger"),
    };
    static const QStringList alone {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                    QStringLiteral("nograb"), QStringLiteral("dograb"),
                                    QStringLiteral("sync")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A bare "--" ends the options, so it and all that follows are kept unread, even a word
        // that looks like a Qt option.
        if (argument == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        // At most two dashes are removed: "---style" becomes "-style", matches nothing and is
        // kept.
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(u'-'))
            name.remove(0, 1);
        else {
            kept << argument;
            continue;
        }
        const qsizetype equals = name.indexOf(u'=');
        // Without "=" the index is -1, and left(-1) returns the whole name. "style=fusion" is cut
        // to "style".
        if (withValue.contains(name.left(equals))) {
            // If the value is missing at the end of the list, the index just runs past the end and
            // the loop stops.
            if (equals < 0)
                ++i; // its value
            continue;
        }
        // These options take no value, so "-sync=1" does not match and stays for the parser to
        // judge.
        if (equals < 0 && alone.contains(name))
            continue;
        kept << argument;
    }
    return kept;
}

Result<StartOptions> StartOptions::parse(const QStringList &arguments, const QString &applicationFilePath)
{
    auto options = parse(arguments);
    if (options)
        options->locate(applicationFilePath);
    return options;
}

// The folder has to be settled first, because the executable's path is derived from it.
void StartOptions::locate(const QString &applicationFilePath)
{
    const QFileInfo executable(applicationFilePath);
    if (programFolder.isEmpty())
        programFolder = ProgramLocation::defaultFolder(executable.absolutePath());
    // Both sides have gone through absolute folder paths before they are compared. If --dir names
    // another folder, only the executable's file name is carried over into it.
    if (programFolder == FolderFiles::absoluteFolder(executable.absolutePath()))
        executablePath = executable.absoluteFilePath();
    else
        executablePath = FolderFiles(programFolder).inFolder(executable.fileName());
    // Looked up from the real executable's folder, so --dir has no influence on it.
    deliveredTexts =
        ProgramLocation::deliveredFile(executable.absolutePath(), QLatin1String(FolderFiles::kTextsName));
}

// The names parse() accepts; kUsage lists the same ones and has to be kept in step. The list is
// built at the first call and lives until the program ends, so the reference stays valid.
const QStringList &StartOptions::windowNames()
{
    static const QStringList names {
        QStringLiteral("MainForm"),    QStringLiteral("ProfilForm"),      QStringLiteral("NastavForm"),
        QStringLiteral("VlozForm"),    QStringLiteral("ViewForm"),        QStringLiteral("CasForm"),
        QStringLiteral("abb"),         QLatin1String(kWarningListWindow), QStringLiteral("PlanForm"),
        QStringLiteral("HistoryForm"), QStringLiteral("RingsForm")};
    return names;
}

FolderFiles StartOptions::files() const
{
    return {programFolder, executablePath};
}
