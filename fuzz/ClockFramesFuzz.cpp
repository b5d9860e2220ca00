#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "transfer/ClockFrameReader.h"
#include "transfer/ClockFrameText.h"

#include <algorithm>

namespace {
using Item = ClockFrameReader::Item;

bool sameItems(const QList<Item> &a, const QList<Item> &b)
{
    // Given both ends, std::equal answers false for lists of different length instead of running
    // past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Item &x, const Item &y) {
        return x.kind == y.kind && x.payload == y.payload && x.byteCount == y.byteCount;
    });
}

QList<Item> readWhole(const QByteArray &bytes)
{
    ClockFrameReader reader;
    reader.feed(bytes);
    reader.finish();
    return reader.takeItems();
}

// Fed in two pieces, taking the items in between, as a connection may
// deliver them.
QList<Item> readInTwo(const QByteArray &bytes, qsizetype cut)
{
    ClockFrameReader reader;
    reader.feed(bytes.left(cut));
    // Taken before the second piece is fed, then joined with the later items in stream order, so
    // the result can be compared with a reading in one go.
    QList<Item> items = reader.takeItems();
    reader.feed(bytes.sliced(cut));
    reader.finish();
    items += reader.takeItems();
    return items;
}

QList<Item> readByteByByte(const QByteArray &bytes)
{
    ClockFrameReader reader;
    // A view of each byte: a copy would allocate once per byte of input.
    for (const char &byte : bytes)
        reader.feed(QByteArray::fromRawData(&byte, 1));
    reader.finish();
    return reader.takeItems();
}

bool printable(const QString &line)
{
    // The labels are the text table's, Slovak letters too; a frame's own
    // bytes show escaped.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isPrint(); });
}
} // namespace

int FuzzTargets::clockFrames(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QList<Item> items = readWhole(bytes);
    // The first byte chooses where the second reading cuts the stream.
    const qsizetype cut = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.at(0)) % (bytes.size() + 1);
    // The cut runs from 0 to the full size, so either piece may be empty: five bytes starting with
    // 0x0D are cut at 13 % 6 = 1.
    fuzzCheck(sameItems(readInTwo(bytes, cut), items), "any cut of the stream reads the same");
    fuzzCheck(sameItems(readByteByByte(bytes), items), "byte by byte reads the same");

    qsizetype total = 0;
    for (const Item &item : items) {
        total += item.byteCount;
        fuzzCheck(item.payload.size() <= ClockFrameReader::kMaxPayload,
                  "a payload is never longer than the limit");
        fuzzCheck(item.byteCount > 0, "every item stands for bytes of the stream");
        const QStringList lines = ClockFrameText::describe(item);
        fuzzCheck(!lines.isEmpty(), "every item is told");
        for (const QString &line : lines)
            fuzzCheck(printable(line), "a told line is plain text");
    }
    fuzzCheck(total == bytes.size(), "every byte is in exactly one item");
    return 0;
}
