/*
 * Reading turns bytes into decoded text and then into lines; writing joins the lines, encodes the
 * text and saves the bytes. Both read overloads end in fromBytes, and the write that takes a path
 * hands over to the one that takes a target. The encoding found on reading travels with the lines,
 * so a caller can pass it back on writing. An error at one stage is returned unchanged and the
 * later stages do not run.
 */
#include "platform/TextFile.h"

#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

Result<TextFile::Lines> TextFile::read(const QString &path, qint64 maxBytes)
{
    const auto bytes = RegularFile::readAll(path, maxBytes);
    if (!bytes)
        return bytes.error();
    return fromBytes(*bytes);
}

Result<TextFile::Lines> TextFile::read(QIODevice &device, const QString &path, qint64 maxBytes)
{
    const auto bytes = RegularFile::readAll(device, path, maxBytes);
    if (!bytes)
        return bytes.error();
    return fromBytes(*bytes);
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
        // CR LF is one break: without stepping over the LF it would end a second, empty line. "a",
        // CR LF, CR LF, "b" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals size, so nothing is left to add; empty text gives an empty
    // list.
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

Result<void> TextFile::write(const QString &path, const QStringList &lines, TextEncoding encoding,
                             qint64 maxBytes)
{
    const auto target = AtomicFile::saveFile(path);
    return write(*target, path, lines, encoding, maxBytes);
}

Result<void> TextFile::write(AtomicFile::Target &target, const QString &path, const QStringList &lines,
                             TextEncoding encoding, qint64 maxBytes)
{
    auto bytes = TextCodec::encode(joinLines(lines), encoding);
    if (!bytes)
        return bytes.error();
    // The limit counts encoded bytes, mark included, and must be checked before the target gets
    // the data.
    if (bytes->size() > maxBytes)
        return Error {PlatformMessages::cannotCreateFile(path, PlatformMessages::largerThan(maxBytes))};
    return AtomicFile::write(target, path, *bytes);
}
