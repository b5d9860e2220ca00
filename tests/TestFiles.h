#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Raw file bytes for tests that check exactly what the program reads or wrote.
namespace TestFiles {

// The whole file, or nothing when it cannot be opened.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes as they are; false when the file cannot be written.
[[nodiscard]] inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace TestFiles
