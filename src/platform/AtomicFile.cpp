#include "platform/AtomicFile.h"

#include "platform/PlatformMessages.h"

#include <QSaveFile>

Result<void> AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    auto failure = [&] {
        return Error {PlatformMessages::cannotCreateFile(path, file.errorString())};
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return failure();
    }
    if (!file.commit())
        return failure();
    return {};
}
