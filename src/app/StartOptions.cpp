#include "app/StartOptions.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folderWithoutSeparator(const QString &folder)
{
    // cleanPath drops a trailing "/" but keeps the root's.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

Result<StartOptions> StartOptions::parse(const QStringList &arguments, const QString &applicationFilePath)
{
    const QFileInfo executable(applicationFilePath);
    StartOptions options;
    options.programFolder = folderWithoutSeparator(executable.absolutePath());
    options.executablePath = executable.absoluteFilePath();

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.helpRequested = true;
        } else if (argument == QLatin1String("--dir")) {
            if (!hasValue)
                return Error {QStringLiteral("--dir needs a folder")};
            const QString folder = arguments.at(++i);
            if (!QFileInfo(folder).isDir())
                return Error {QStringLiteral("--dir: \"%1\" is not a folder").arg(folder)};
            options.programFolder = folderWithoutSeparator(folder);
            options.executablePath = options.dataFile(executable.fileName());
        } else if (argument == QLatin1String("--screenshot")) {
            if (!hasValue)
                return Error {QStringLiteral("--screenshot needs a file name")};
            options.screenshotPath = QFileInfo(arguments.at(++i)).absoluteFilePath();
        } else if (argument == QLatin1String("--window")) {
            if (!hasValue)
                return Error {QStringLiteral("--window needs a window name")};
            options.screenshotWindow = arguments.at(++i);
            if (!windowNames().contains(options.screenshotWindow))
                return Error {QStringLiteral("--window: no window is named \"%1\"").arg(options.screenshotWindow)};
        } else {
            return Error {QStringLiteral("unknown option \"%1\"").arg(argument)};
        }
    }
    if (options.screenshotPath.isEmpty() && arguments.contains(QLatin1String("--window")))
        return Error {QStringLiteral("--window is only for --screenshot")};
    return options;
}

const QStringList &StartOptions::windowNames()
{
    static const QStringList names {QStringLiteral("MainForm"),  QStringLiteral("ProfilForm"),
                                    QStringLiteral("NastavForm"), QStringLiteral("VlozForm"),
                                    QStringLiteral("ViewForm"),   QStringLiteral("CasForm"),
                                    QStringLiteral("abb")};
    return names;
}

QString StartOptions::dataFile(const QString &name) const
{
    if (programFolder.endsWith(u'/'))
        return programFolder + name;
    return programFolder + u'/' + name;
}
