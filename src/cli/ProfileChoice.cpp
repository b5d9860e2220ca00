#include "cli/ProfileChoice.h"

#include "profiles/ProfileFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

// The profile's number as the user typed it: 1 .. 10, digits only.
std::optional<int> profileNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || number < 1 || number > ProfileFile::kProfileCount)
        return std::nullopt;
    return number;
}

} // namespace

Result<ProfileChoice> ProfileChoice::from(const std::optional<QString> &file,
                                          const std::optional<QString> &folder, const QStringList &numbers)
{
    if (file) {
        if (folder || !numbers.isEmpty())
            return Error {QStringLiteral("--file takes no --dir and no profile number")};
        return ProfileChoice {*file, QFileInfo(*file).absolutePath()};
    }
    if (numbers.isEmpty())
        return Error {QStringLiteral("a profile number or --file is needed")};
    const auto number = profileNumber(numbers.first());
    if (!number) {
        return Error {QStringLiteral("the profile number must be 1 .. %1, not %2")
                          .arg(QString::number(ProfileFile::kProfileCount), numbers.first())};
    }
    const QString in = folder.value_or(QCoreApplication::applicationDirPath());
    return ProfileChoice {ProfileFile::path(in, *number), in};
}
