#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// Replaces a file's whole content in one step: a crash or a full disk leaves
// the old file or the new one, never half of either.
class AtomicFile
{
public:
    AtomicFile() = delete;

    // Where a replacement goes: a device that holds the new content apart
    // from the file until commit() puts it in the file's place in one step;
    // cancelWriting() throws it away and leaves the file as it was. The
    // program writes through a temporary file beside the file; a test hands
    // in a target that fails at the step it wants to see.
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual QIODevice &device() = 0;
        virtual bool commit() = 0;
        virtual void cancelWriting() = 0;
    };

    // A temporary file beside the path (temporaryName()), flushed to the
    // disk and renamed over the file by commit(). A link is followed: the
    // file it leads to is replaced and the link stays. An existing file
    // keeps its permissions; one that this user may not write is not
    // replaced.
    static std::unique_ptr<Target> saveFile(const QString &path);

    // On failure the message is the platform's "Cannot create file" text with
    // the reason, and the old file is untouched.
    static Result<void> write(const QString &path, const QByteArray &bytes);
    // The same steps through a given target; `path` names the file in errors.
    static Result<void> write(Target &target, const QString &path, const QByteArray &bytes);

    // The temporary file of a write of `fileName`: the name, ".~tikvora-"
    // and eight lower-case hexadecimal digits. A write cut short by a kill
    // leaves it behind; no name that an operator gives a file of their own
    // ("List.txt.backup", "List.txt.old") looks like it.
    static QString temporaryName(const QString &fileName, quint32 number);
    // Whether `name` is such a temporary file of `fileName`, exactly.
    static bool isTemporaryOf(const QString &name, const QString &fileName);
};
