#include "platform/TextFile.h"

#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/TextCodec.h"

#include <QFile>

Result<TextFile::Lines> TextFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error {PlatformMessages::cannotOpenFile(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error {PlatformMessages::cannotOpenFile(path, file.errorString())};
    return fromBytes(bytes);
}

Result<TextFile::Lines> TextFile::fromBytes(const QByteArray &bytes)
{
    auto decoded = TextCodec::decode(bytes);
    if (!decoded)
        return decoded.error();
    return Lines {splitLines(decoded->text), decoded->encoding};
}

QStringList TextFile::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start));
    return lines;
}

QString TextFile::joinLines(const QStringList &lines)
{
    QString text;
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    text.reserve(total);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

Result<void> TextFile::write(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    auto bytes = TextCodec::encode(joinLines(lines), encoding);
    if (!bytes)
        return bytes.error();
    return AtomicFile::write(path, *bytes);
}
