#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

int FuzzTargets::textFile(const std::uint8_t *data, std::size_t size)
{
    const auto read = TextFile::fromBytes(fuzzBytes(data, size));
    fuzzCheck(read.ok(), "any bytes decode");
    for (const QString &line : read->lines)
        fuzzCheck(!line.contains(u'\r') && !line.contains(u'\n'), "no line holds a line break");
    const QString joined = TextFile::joinLines(read->lines);
    fuzzCheck(TextFile::splitLines(joined) == read->lines, "joined lines split into the same lines");

    // Saving what was read and reading it back keeps the encoding, and from
    // then on nothing changes: a second save writes the same bytes.
    const auto saved = TextCodec::encode(joined, read->encoding);
    fuzzCheck(saved.ok(), "every encoding that was read can be written");
    const auto reread = TextFile::fromBytes(*saved);
    fuzzCheck(reread.ok() && reread->encoding == read->encoding, "a saved file reads in its own encoding");
    const auto resaved = TextCodec::encode(TextFile::joinLines(reread->lines), reread->encoding);
    fuzzCheck(resaved.ok() && *resaved == *saved, "a second save writes the same bytes");
    return 0;
}
