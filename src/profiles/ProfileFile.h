#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"
#include "profiles/Profile.h"

#include <QString>
#include <QStringList>

#include <optional>

// The ten profile files "Profile1.txt" .. "Profile10.txt" in the program
// folder: 121 lines, CR LF, the 8-bit code page, no mark.
class ProfileFile
{
public:
    ProfileFile() = delete;

    static constexpr int kProfileCount = FolderFiles::kProfileCount;
    // The largest profile file read: 121 lines of short texts and numbers
    // take a few kilobytes; a file larger than this is not a profile.
    static constexpr qint64 kMaxFileBytes = FolderFiles::kMaxProfileBytes;

    // Writes the whole file in one atomic step; on failure the old file stays
    // and the error is the platform's "Cannot create file" text. A file
    // larger than kMaxFileBytes was refused on reading and is not replaced
    // either: it is not a profile the program wrote, and may be wanted.
    static Result<void> write(const QString &path, const Profile &profile);

    // The lines of a profile file, for the readers that work from lines (the
    // messages to a clock). Refuses a file larger than kMaxFileBytes.
    static Result<QStringList> readLines(const QString &path);

    struct ReadOutcome
    {
        Profile profile;
        std::optional<Error> error;
        // The file's lines, when it could be opened and decoded.
        std::optional<QStringList> lines;
    };
    // Reads a file in line order: cells as text, numbers through the strict
    // conversion and kept within the controls' limits, daylight saving only for
    // exactly "1", the zone index only when the file has that line (item 301
    // otherwise, no zone outside the list). Reading stops at the first line
    // that is missing or is not a number where one is needed (each line as
    // ProfileLineRules gives the editor's reading): `error` then
    // names the file, the line and the reason, and `profile` is what was read
    // before that line laid over `base`. The editor passes the default profile
    // as `base`, so saving after a failure never carries another profile's
    // values into this file.
    static ReadOutcome read(const QString &path, const Profile &base);
    // What read() makes of the file's lines; `path` names the file in the error.
    static ReadOutcome fromLines(const QString &path, const QStringList &lines, const Profile &base);

    // The start-up step that makes sure all ten files exist: in order 1 .. 10,
    // an existing file is read, a missing one is written with the profile read
    // most recently (the default profile before any). Stops at the first error.
    // `written`, when given, receives the paths of the files written.
    static Result<void> ensureAll(const QString &folder, QStringList *written = nullptr);

    // `File "<path>", <message>`: a failure at a line of a profile file, for
    // error boxes, log lines and the command line.
    static QString errorInFile(const QString &path, const QString &message);
};
