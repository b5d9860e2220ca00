#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

// What the program is started with. Every data file lives in the program
// folder, the executable's folder unless `--dir FOLDER` names another one
// (a demo or a test folder); the settings and log files are then named after
// the executable inside that folder.
struct StartOptions
{
    static constexpr const char *kUsage =
        "Usage: Tikvora [--dir FOLDER] [--screenshot FILE.png [--window NAME]]\n"
        "Configure networked wall clocks with a built-in siren: the window program.\n"
        "\n"
        "  --dir FOLDER          keep the program's files in FOLDER; one without\n"
        "                        TikvoraText.ini gets the delivered one at its first start\n"
        "  --screenshot FILE     save a picture of the main window and quit\n"
        "  --window NAME         with --screenshot: picture that window instead, one of\n"
        "                        MainForm ProfilForm NastavForm VlozForm ViewForm CasForm abb\n"
        "                        WarningList (the profile editor's list of warnings)\n"
        "                        PlanForm HistoryForm (the first row's) RingsForm\n"
        "  -h, --help            show this text and quit\n"
        "  --version             show the program's version and quit\n";

    // The windows --window can name, by their object names.
    static const QStringList &windowNames();
    // Not a window of its own: the profile editor's warning list over it.
    static constexpr const char *kWarningListWindow = "WarningList";

    // Absolute, without a trailing separator (the root keeps its "/").
    QString programFolder;
    // The executable as the settings and log files are named after it.
    QString executablePath;
    // The text file delivered with the program (ProgramLocation::
    // deliveredFile): a folder without one gets a copy at its first start.
    // Empty: none.
    QString deliveredTexts;
    // Set by --screenshot.
    QString screenshotPath;
    // Set by --window: the object name of the window that --screenshot saves.
    QString screenshotWindow = QStringLiteral("MainForm");
    bool helpRequested = false;
    bool versionRequested = false;

    // The arguments after the program's name; a usage error names the fault.
    // Needs no application object, so that --help, --version and a wrong
    // command line are answered without a display: the folder and executable
    // paths stay empty until locate() fills them.
    static Result<StartOptions> parse(const QStringList &arguments);
    // The arguments without the options that Qt's application object takes
    // for itself ("-platform offscreen", "--style=fusion", "-reverse"), so
    // that the program's own can be judged before there is one: a wrong
    // command line is then answered without a display.
    static QStringList withoutQtOptions(const QStringList &arguments);
    // parse() and then locate().
    static Result<StartOptions> parse(const QStringList &arguments, const QString &applicationFilePath);

    // Fills the program folder (unless --dir named it), the executable's
    // path and the delivered text file from the running executable's path.
    void locate(const QString &applicationFilePath);

    // The files of the program folder, the settings and log files named
    // after the executable.
    FolderFiles files() const;
};
