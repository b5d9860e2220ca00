/*
 * Turns the bytes sent to a clock back into values that can be shown and compared. decode() splits
 * the stream into frames, checks that they are schedule, settings and brightness in that order,
 * and gives each body to its own reader. The readers check size and characters before cutting
 * fields at fixed offsets, so the offsets need no further bounds checks. The first failure ends
 * the decoding, and no partly filled content is returned.
 */
#include "transfer/ClockContent.h"

#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "transfer/ClockFrameReader.h"
#include "transfer/ClockMessages.h"

#include <algorithm>

namespace {
// A schedule block is four digits of time and two of length, so a body of 120 bytes holds 20
// blocks.
constexpr qsizetype kBlock = 6;
constexpr qsizetype kServerNumbers = 4;
constexpr qsizetype kServerDigits = 3;
constexpr char kEmptySlot[] = "2400";
constexpr int kBrightnessFlag = 0x80;
constexpr int kBrightnessMask = 0x7F;

bool allDigits(const QByteArray &bytes)
{
    // The empty case is tested separately because all_of is true for an empty range.
    return !bytes.isEmpty() &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Error wrongSize(qsizetype size, qsizetype expected)
{
    return Error {Wording::format(MessageWrongSize, {QString::number(size), QString::number(expected)})};
}

Error notDigits(const QByteArray &body)
{
    return Error {Wording::format(MessageNotDigits, {ClockContent::printable(body)})};
}

// Why one of the three messages cannot be read, after the message's name.
Error inMessage(int name, const Error &why)
{
    return Error {Wording::text(name) + u' ' + why.message};
}
} // namespace

QString ClockContent::printable(const QByteArray &bytes)
{
    QString text;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0x85 would be negative; the cast keeps it at 133,
        // shown as "<85>".
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

Result<std::array<ClockContent::Entry, ClockContent::kScheduleEntries>>
ClockContent::readSchedule(const QByteArray &body)
{
    if (body.size() != kScheduleBody)
        return wrongSize(body.size(), kScheduleBody);
    if (!allDigits(body))
        return notDigits(body);
    std::array<Entry, kScheduleEntries> entries;
    for (int entry = 0; entry < kScheduleEntries; ++entry) {
        const QByteArray block = body.mid(entry * kBlock, kBlock);
        const QByteArray time = block.left(4);
        // The slot keeps its default entry, an empty time and length 0, whatever the block's last
        // two digits are. Its position stays, so later entries do not move up.
        if (time == kEmptySlot)
            continue;
        // The block "073015" becomes the time "07:30" with a break of 15 minutes.
        entries.at(entry) = {QLatin1String(time.left(2)) + u':' + QLatin1String(time.mid(2)),
                             block.mid(4).toInt()};
    }
    return entries;
}

Result<ClockContent::Settings> ClockContent::readSettings(const QByteArray &body)
{
    // The two sizes differ by the five bytes of a zone offset such as "+0100", which comes last.
    // The other fields therefore have the same offsets in both forms.
    if (body.size() != kSettingsBody && body.size() != kSettingsBodyWithoutZone)
        return Error {Wording::format(MessageWrongSizes,
                                      {QString::number(body.size()), QString::number(kSettingsBody),
                                       QString::number(kSettingsBodyWithoutZone)})};
    Settings settings;
    qsizetype at = 0;
    const QByteArray volume = body.mid(at, 1);
    at += 1;
    const QByteArray siren = body.mid(at, qsizetype(Profile::kSirenFields) * 2);
    at += siren.size();
    const QByteArray server = body.mid(at, kServerNumbers * kServerDigits);
    at += server.size();
    const QByteArray daylight = body.mid(at, 1);
    at += 1;
    const QByteArray zone = body.mid(at);
    // Daylight saving and zone are left out of the digit check, as an offset carries a sign. They
    // go through printable() instead.
    if (!allDigits(volume + siren + server))
        return notDigits(body);

    settings.volume = QLatin1String(volume);
    for (int field = 0; field < Profile::kSirenFields; ++field)
        settings.siren.at(field) = siren.mid(qsizetype(field) * 2, 2).toInt();
    QStringList numbers;
    for (qsizetype n = 0; n < kServerNumbers; ++n)
        numbers << QString::number(server.mid(n * kServerDigits, kServerDigits).toInt());
    settings.timeServer = numbers.join(QLatin1Char('.'));
    settings.daylightSaving = printable(daylight);
    settings.zoneOffset = printable(zone);
    return settings;
}

Result<int> ClockContent::readBrightness(const QByteArray &body)
{
    if (body.size() != 1)
        return wrongSize(body.size(), 1);
    const auto byte = static_cast<unsigned char>(body.at(0));
    // The top bit must be set and the lower seven carry the level: 0x85 reads as 5, 0x80 as 0, and
    // 0x05 is refused.
    if ((byte & kBrightnessFlag) == 0)
        return Error {Wording::format(BrightnessWithoutFlag, {printable(body)})};
    return int(byte & kBrightnessMask);
}

Result<ClockContent> ClockContent::decode(const QByteArray &stream)
{
    ClockFrameReader reader;
    reader.feed(stream);
    reader.finish();
    const QList<ClockFrameReader::Item> items = reader.takeItems();
    const bool framed = std::all_of(items.begin(), items.end(), [](const ClockFrameReader::Item &item) {
        return item.kind == ClockFrameReader::Item::Kind::Frame;
    });
    // A single item that is not a frame refuses the whole stream, as does a fourth frame after
    // three good ones.
    if (items.size() != 3 || !framed)
        return Error {Wording::text(ClockMessagesNotThree)};
    const QByteArray &schedule = items.at(0).payload;
    const QByteArray &settings = items.at(1).payload;
    const QByteArray &brightness = items.at(2).payload;
    // The bodies below start after these commands: one byte for "X" and "V", two for "B1".
    if (!schedule.startsWith('X') || !settings.startsWith('V') || !brightness.startsWith("B1"))
        return Error {Wording::text(ClockMessagesNotThree)};
    const auto entries = readSchedule(schedule.mid(1));
    if (!entries)
        return inMessage(ShowSchedule, entries.error());
    const auto fields = readSettings(settings.mid(1));
    if (!fields)
        return inMessage(ShowSettings, fields.error());
    const auto level = readBrightness(brightness.mid(2));
    if (!level)
        return inMessage(ShowBrightness, level.error());
    ClockContent content;
    content.schedule = *entries;
    content.settings = *fields;
    content.brightness = *level;
    return content;
}

Result<ClockContent> ClockContent::of(const ClockMessages &messages)
{
    // Joined in the order decode() expects, so fresh messages pass the same checks as a stored
    // stream.
    return decode(messages.schedule + messages.settings + messages.brightness);
}

int ClockContent::sirenLength(int pattern) const
{
    int total = 0;
    for (int d = 0; d < Profile::kSirenDurations; ++d)
        total += settings.siren.at(pattern * Profile::kSirenDurations + d);
    return total;
}
