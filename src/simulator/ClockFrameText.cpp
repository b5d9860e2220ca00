/*
 * Turns one item of the frame reader into lines of text and keeps nothing between calls. describe
 * chooses by the item's kind, then by the command at the start of the payload, and hands the rest
 * to schedule, settings or brightness. Each of these checks the size and then the content before
 * it words anything, so a bad body gives a single line with the reason and never a partial
 * account.
 */
#include "simulator/ClockFrameText.h"

#include "profiles/ProfileWording.h"

#include <algorithm>

namespace {
// One schedule entry is four digits of time and two of length; 20 entries of 6 make the 120 bytes
// of kScheduleBody.
constexpr qsizetype kBlock = 6;
constexpr int kSirenPatterns = ProfileWording::kSirenPatterns;
constexpr int kSirenDurations = ProfileWording::kSirenDurations;
constexpr qsizetype kServerNumbers = 4;
constexpr qsizetype kServerDigits = 3;
constexpr char kEmptySlot[] = "2400";
constexpr int kBrightnessFlag = 0x80;
constexpr int kBrightnessMask = 0x7F;

bool allDigits(const QByteArray &bytes)
{
    // std::all_of is true for an empty range, so emptiness is ruled out first.
    return !bytes.isEmpty() &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Shows bytes that are not plain text as <xx> so that a line stays one line.
QString printable(const QByteArray &bytes)
{
    QString text;
    for (char c : bytes) {
        // char may be signed; without the cast 0xFF could become -1 and be formatted wrongly. A
        // line feed comes out as <0A>.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

QString cannotRead(const char *what, const QString &why)
{
    return QStringLiteral("cannot read %1 frame: %2").arg(QLatin1String(what), why);
}

QString wrongSize(qsizetype size, const QString &expected)
{
    return QStringLiteral("body of %1 bytes, expected %2").arg(size).arg(expected);
}

} // namespace

QStringList ClockFrameText::describe(const ClockFrameReader::Item &item)
{
    using Kind = ClockFrameReader::Item::Kind;
    switch (item.kind) {
    case Kind::Stray:
        return {QStringLiteral("ignored %1 bytes outside a frame").arg(item.byteCount)};
    case Kind::Unfinished:
        return {QStringLiteral("ignored an unfinished frame of %1 bytes").arg(item.byteCount)};
    case Kind::Frame:
        break;
    }
    const QByteArray &payload = item.payload;
    if (payload.startsWith('X'))
        return schedule(payload.mid(1));
    if (payload.startsWith('V'))
        return settings(payload.mid(1));
    // Both characters must match, so "B2" ends up as an unknown command. So does an empty payload,
    // reported with an empty name and 4 bytes.
    if (payload.startsWith("B1"))
        return brightness(payload.mid(2));
    return {QStringLiteral("cannot read frame: unknown command \"%1\" (%2 bytes)")
                .arg(printable(payload.left(2)))
                .arg(item.byteCount)};
}

QStringList ClockFrameText::schedule(const QByteArray &body)
{
    if (body.size() != kScheduleBody)
        return {cannotRead("schedule", wrongSize(body.size(), QString::number(kScheduleBody)))};
    // Past this check each slice below holds digits only, so toInt cannot fail.
    if (!allDigits(body))
        return {cannotRead("schedule", QStringLiteral("not all digits: ") + printable(body))};

    QStringList lines {ProfileWording::scheduleHeading()};
    for (int entry = 0; entry < kScheduleEntries; ++entry) {
        // The block "073005" is entry time 07:30 with length 5.
        const QByteArray block = body.mid(entry * kBlock, kBlock);
        const QByteArray time = block.left(4);
        const QByteArray length = block.mid(4);
        // Only the time marks an empty slot; the two length digits are then ignored.
        if (time == kEmptySlot)
            lines << ProfileWording::emptyEntry(entry + 1);
        else
            lines << ProfileWording::scheduleEntry(
                entry + 1, QLatin1String(time.left(2)) + u':' + QLatin1String(time.mid(2)), length.toInt());
    }
    return lines;
}

QStringList ClockFrameText::settings(const QByteArray &body)
{
    // Without a zone, volume, server and daylight take 1 + 12 + 1 of the 44 bytes, which leaves 30
    // for the siren. The longer form adds 5 bytes of zone.
    if (body.size() != kSettingsBody && body.size() != kSettingsBodyWithoutZone)
        return {cannotRead(
            "settings",
            wrongSize(body.size(),
                      QStringLiteral("%1 or %2").arg(kSettingsBody).arg(kSettingsBodyWithoutZone)))};
    qsizetype at = 0;
    const QByteArray volume = body.mid(at, 1);
    at += 1;
    const QByteArray siren = body.mid(at, qsizetype(kSirenPatterns) * kSirenDurations * 2);
    at += siren.size();
    const QByteArray server = body.mid(at, kServerNumbers * kServerDigits);
    at += server.size();
    const QByteArray daylight = body.mid(at, 1);
    at += 1;
    // Takes whatever is left, so the zone is empty for the shorter body and zoneOffset is still
    // called with the empty text.
    const QByteArray zone = body.mid(at);

    // Daylight and zone are left out of the check because they are shown as received, through
    // printable, and not turned into numbers.
    if (!allDigits(volume + siren + server))
        return {cannotRead("settings", QStringLiteral("not all digits: ") + printable(body))};

    QStringList lines {ProfileWording::volume(QLatin1String(volume))};
    for (int pattern = 0; pattern < kSirenPatterns; ++pattern) {
        QList<int> tenths;
        // The siren digits lie pattern by pattern, two for each duration, so a pattern starts
        // after all the durations of the ones before it.
        for (int d = 0; d < kSirenDurations; ++d)
            tenths << siren.mid((qsizetype(pattern) * kSirenDurations + d) * 2, 2).toInt();
        lines << ProfileWording::sirenPattern(pattern, tenths);
    }
    QStringList numbers;
    // Going through toInt drops leading zeros, so "007" is shown as 7. The groups are not limited
    // to 255.
    for (qsizetype n = 0; n < kServerNumbers; ++n)
        numbers << QString::number(server.mid(n * kServerDigits, kServerDigits).toInt());
    lines << ProfileWording::timeServer(numbers.join(QLatin1Char('.')));
    lines << ProfileWording::daylightSaving(printable(daylight));
    lines << ProfileWording::zoneOffset(printable(zone));
    return lines;
}

QStringList ClockFrameText::brightness(const QByteArray &body)
{
    if (body.size() != 1)
        return {cannotRead("brightness", wrongSize(body.size(), QStringLiteral("1")))};
    const auto byte = static_cast<unsigned char>(body.at(0));
    // The top bit must be set and the lower seven carry the level: 0x85 gives 5, while 0x05 is
    // refused and shown as <05>.
    if ((byte & kBrightnessFlag) == 0)
        return {cannotRead("brightness", QStringLiteral("byte %1 lacks bit 7").arg(printable(body)))};
    return {ProfileWording::brightness(byte & kBrightnessMask)};
}
