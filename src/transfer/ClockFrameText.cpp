/*
 * Words one item of the reader as lines of text. describe() settles stray and unfinished items
 * itself and sends a whole frame by its command to a private method, which has ClockContent parse
 * the body and then words the values through ProfileWording, or gives a single line with the parse
 * error. The public line methods take values already parsed, so they serve a caller that has no
 * frame at hand.
 */
#include "transfer/ClockFrameText.h"

#include "profiles/ProfileWording.h"
#include "transfer/ClockContent.h"

namespace {
constexpr int kSirenPatterns = ProfileWording::kSirenPatterns;
constexpr int kSirenDurations = ProfileWording::kSirenDurations;

// Both values go into one arg() call, so a "%1" or "%2" inside the reason is left as it stands.
QString cannotRead(const char *what, const QString &why)
{
    return QStringLiteral("cannot read %1 frame: %2").arg(QLatin1String(what), why);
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
    // The command is cut off before the body is parsed: one character for "X" and "V", two for
    // "B1". A "B" followed by anything else ends as an unknown command.
    if (payload.startsWith('X'))
        return schedule(payload.mid(1));
    if (payload.startsWith('V'))
        return settings(payload.mid(1));
    if (payload.startsWith("B1"))
        return brightness(payload.mid(2));
    return {QStringLiteral("cannot read frame: unknown command \"%1\" (%2 bytes)")
                .arg(ClockContent::printable(payload.left(2)))
                .arg(item.byteCount)};
}

QStringList
ClockFrameText::scheduleLines(const std::array<ClockContent::Entry, ClockContent::kScheduleEntries> &entries)
{
    QStringList lines;
    // The bound is this class's constant while the array is sized by ClockContent's, so the two
    // must stay equal: a larger bound makes at() throw, a smaller one drops entries.
    for (int entry = 0; entry < kScheduleEntries; ++entry) {
        const ClockContent::Entry &taken = entries.at(entry);
        if (taken.time.isEmpty())
            lines << ProfileWording::emptyEntry(entry + 1);
        else
            lines << ProfileWording::scheduleEntry(entry + 1, taken.time, taken.breakLength);
    }
    return lines;
}

QStringList ClockFrameText::settingsLines(const ClockContent::Settings &settings)
{
    QStringList lines {ProfileWording::volume(settings.volume)};
    for (int pattern = 0; pattern < kSirenPatterns; ++pattern) {
        QList<int> tenths;
        // The durations lie in one flat array, pattern after pattern, so pattern 1 begins at index
        // kSirenDurations. The pattern is passed on counted from 0, whereas schedule entries are
        // passed counted from 1.
        for (int d = 0; d < kSirenDurations; ++d)
            tenths << settings.siren.at(pattern * kSirenDurations + d);
        lines << ProfileWording::sirenPattern(pattern, tenths);
    }
    lines << ProfileWording::timeServer(settings.timeServer);
    lines << ProfileWording::daylightSaving(settings.daylightSaving);
    lines << ProfileWording::zoneOffset(settings.zoneOffset);
    return lines;
}

QString ClockFrameText::brightnessLine(int brightness)
{
    return ProfileWording::brightness(brightness);
}

QStringList ClockFrameText::schedule(const QByteArray &body)
{
    const auto entries = ClockContent::readSchedule(body);
    if (!entries)
        return {cannotRead("schedule", entries.error().message)};
    return QStringList {ProfileWording::scheduleHeading()} + scheduleLines(*entries);
}

QStringList ClockFrameText::settings(const QByteArray &body)
{
    const auto fields = ClockContent::readSettings(body);
    if (!fields)
        return {cannotRead("settings", fields.error().message)};
    return settingsLines(*fields);
}

QStringList ClockFrameText::brightness(const QByteArray &body)
{
    const auto level = ClockContent::readBrightness(body);
    if (!level)
        return {cannotRead("brightness", level.error().message)};
    return {brightnessLine(*level)};
}
