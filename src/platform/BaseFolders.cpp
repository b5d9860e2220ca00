/*
 * Each call reads the environment afresh and keeps no result, so a change made with qputenv(), as
 * settleTemporaryFolder() makes, is seen by the next call.
 */
#include "platform/BaseFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

QString baseFolder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as empty, so one test covers both; the fallback is then resolved
    // against the home folder.
    if (value.isEmpty() || QDir::isRelativePath(value))
        return QDir::home().filePath(fallback);
    return QDir::cleanPath(value);
}

} // namespace

QString BaseFolders::dataHome()
{
    return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString BaseFolders::configHome()
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

bool BaseFolders::usableTemporaryFolder(const QString &folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !QFileInfo(folder).isDir())
        return false;
    // Creating a file takes write and search permission on the folder, hence both bits.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

void BaseFolders::settleTemporaryFolder()
{
    if (!qEnvironmentVariableIsSet("TMPDIR") || usableTemporaryFolder(qEnvironmentVariable("TMPDIR")))
        return;
    qputenv("TMPDIR", QByteArrayLiteral("/tmp"));
}
