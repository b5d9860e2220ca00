#include "simulator/ClockFrameText.h"

#include <algorithm>

namespace {
constexpr qsizetype kBlock = 6;
constexpr int kSirenPatterns = 3;
constexpr int kSirenDurations = 5;
constexpr qsizetype kServerNumbers = 4;
constexpr qsizetype kServerDigits = 3;
constexpr char kEmptySlot[] = "2400";
constexpr int kBrightnessFlag = 0x80;
constexpr int kBrightnessMask = 0x7F;

bool allDigits(const QByteArray &bytes)
{
    return !bytes.isEmpty() &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Shows bytes that are not plain text as <xx> so that a line stays one line.
QString printable(const QByteArray &bytes)
{
    QString text;
    for (char c : bytes) {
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

QString tenths(const QByteArray &digits)
{
    const int value = digits.toInt();
    return QStringLiteral("%1.%2 s").arg(value / 10).arg(value % 10);
}

const char *const kPatternNames[kSirenPatterns] = {"break start", "break end", "shift change"};
const char *const kDurationNames[kSirenDurations] = {"on", "off", "on", "off", "on"};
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
    if (!allDigits(body))
        return {cannotRead("schedule", QStringLiteral("not all digits: ") + printable(body))};

    QStringList lines {QStringLiteral("schedule:")};
    for (int entry = 0; entry < kScheduleEntries; ++entry) {
        const QByteArray block = body.mid(entry * kBlock, kBlock);
        const QByteArray time = block.left(4);
        const QByteArray length = block.mid(4);
        QString what;
        if (time == kEmptySlot)
            what = QStringLiteral("--:--  empty");
        else if (length.toInt() == 0)
            what = QStringLiteral("%1:%2  shift change")
                       .arg(QLatin1String(time.left(2)), QLatin1String(time.mid(2)));
        else
            what = QStringLiteral("%1:%2  break %3")
                       .arg(QLatin1String(time.left(2)), QLatin1String(time.mid(2)))
                       .arg(length.toInt());
        lines << QStringLiteral("%1. %2").arg(entry + 1, 3).arg(what);
    }
    return lines;
}

QStringList ClockFrameText::settings(const QByteArray &body)
{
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
    const QByteArray zone = body.mid(at);

    if (!allDigits(volume + siren + server))
        return {cannotRead("settings", QStringLiteral("not all digits: ") + printable(body))};

    QStringList lines {QStringLiteral("volume: %1").arg(QLatin1String(volume))};
    for (int pattern = 0; pattern < kSirenPatterns; ++pattern) {
        QStringList parts;
        for (int d = 0; d < kSirenDurations; ++d) {
            const qsizetype pos = (qsizetype(pattern) * kSirenDurations + d) * 2;
            parts << QStringLiteral("%1 %2").arg(QLatin1String(kDurationNames[d]), tenths(siren.mid(pos, 2)));
        }
        lines << QStringLiteral("siren, %1: %2").arg(QLatin1String(kPatternNames[pattern]), parts.join(", "));
    }
    QStringList numbers;
    for (qsizetype n = 0; n < kServerNumbers; ++n)
        numbers << QString::number(server.mid(n * kServerDigits, kServerDigits).toInt());
    lines << QStringLiteral("time server: %1").arg(numbers.join(QLatin1Char('.')));

    if (daylight == "1")
        lines << QStringLiteral("daylight saving: on");
    else if (daylight == "0")
        lines << QStringLiteral("daylight saving: off");
    else
        lines << QStringLiteral("daylight saving: unreadable \"%1\"").arg(printable(daylight));

    if (zone.isEmpty())
        lines << QStringLiteral("zone offset: none");
    else if ((zone.at(0) == '+' || zone.at(0) == '-') && allDigits(zone.mid(1)))
        lines << QStringLiteral("zone offset: %1%2:%3")
                     .arg(QLatin1Char(zone.at(0)))
                     .arg(QLatin1String(zone.mid(1, 2)), QLatin1String(zone.mid(3, 2)));
    else
        lines << QStringLiteral("zone offset: unreadable \"%1\"").arg(printable(zone));
    return lines;
}

QStringList ClockFrameText::brightness(const QByteArray &body)
{
    if (body.size() != 1)
        return {cannotRead("brightness", wrongSize(body.size(), QStringLiteral("1")))};
    const auto byte = static_cast<unsigned char>(body.at(0));
    if ((byte & kBrightnessFlag) == 0)
        return {cannotRead("brightness", QStringLiteral("byte %1 lacks bit 7").arg(printable(body)))};
    return {QStringLiteral("brightness: %1").arg(byte & kBrightnessMask)};
}
