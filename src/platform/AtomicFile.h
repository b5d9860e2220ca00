#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Replaces a file's whole content in one step: a crash or a full disk leaves
// the old file or the new one, never half of either.
class AtomicFile
{
public:
    AtomicFile() = delete;

    // On failure the message is the platform's "Cannot create file" text with
    // the reason, and the old file is untouched.
    static Result<void> write(const QString &path, const QByteArray &bytes);
};
