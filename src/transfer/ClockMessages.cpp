#include "transfer/ClockMessages.h"

#include "platform/IntegerText.h"
#include "platform/TextCodec.h"
#include "platform/Wording.h"
#include "profiles/ProfileLineRules.h"
#include "texts/TextEntry.h"

#include <QCryptographicHash>
#include <QHash>

#include <array>

namespace {

constexpr int kScheduleRows = Profile::kScheduleRows;
using namespace ProfileLines;

constexpr int kTimeServerNumbers = 4;
// The brightness byte always has its top bit set, so it is never a frame byte.
constexpr quint32 kBrightnessFlag = 0x80;

const char kEmptySlotMark = '_';
const QByteArray kEmptySlotTime("2400");

QByteArray frame(const QByteArray &command, const QByteArray &body)
{
    QByteArray message;
    message.reserve(body.size() + 6);
    message += '\x02';
    message += '\xFF';
    message += '$';
    message += command;
    message += body;
    message += '\x03';
    return message;
}

// Values below 10, negative ones included, get their padding in front of the
// sign; that is the form the clocks have always been sent.
QByteArray twoDigit(qint64 value)
{
    return (value < 10 ? QByteArray("0") : QByteArray()) + QByteArray::number(value);
}

QByteArray threeDigit(qint64 value)
{
    const char *padding = value < 10 ? "00" : value < 100 ? "0" : "";
    return QByteArray(padding) + QByteArray::number(value);
}

// A dotted number of the time server is read as far as it is a number. The
// line is already in the 8-bit code page, where only ASCII bytes can be
// digits, signs or white space, so Latin-1 reads them the same.
qint32 leadingNumber(QByteArrayView text)
{
    return *IntegerText::parse(QString::fromLatin1(text), IntegerText::Mode::LeadingNumber);
}

// Characters 1, 2, 4 and 5 of "HH:mm", as far as the line goes; an empty
// slot ("__:__") is "2400", the clocks' "no entry".
QByteArray timeField(const QByteArray &line)
{
    if (line.startsWith(kEmptySlotMark))
        return kEmptySlotTime;
    QByteArray field;
    for (qsizetype position : {0, 1, 3, 4}) {
        if (position >= line.size())
            break;
        field += line.at(position);
    }
    return field;
}

// Four dotted numbers in three-digit form. When a "." is missing the numbers
// from there on are dropped, but the last one is always sent (as 000).
QByteArray timeServerField(const QByteArray &line)
{
    QByteArray field;
    qsizetype start = 0;
    bool allDots = true;
    for (int number = 1; number < kTimeServerNumbers; ++number) {
        const qsizetype dot = line.indexOf('.', start);
        if (dot < 0) {
            allDots = false;
            break;
        }
        field += threeDigit(leadingNumber(QByteArrayView(line).sliced(start, dot - start)));
        start = dot + 1;
    }
    const QByteArrayView last = allDots ? QByteArrayView(line).sliced(start) : QByteArrayView();
    field += threeDigit(leadingNumber(last));
    return field;
}

using ProfileLineRules::ClockReading;
static_assert(ClockMessages::kMinimumLines == ProfileLineRules::kNeededLines);

// The settings message's fields, by the line each is taken from.
constexpr std::array<int, 19> kSettingsLines {
    kVolumeLine,          kFirstSirenLine,      kFirstSirenLine + 1,  kFirstSirenLine + 2,
    kFirstSirenLine + 3,  kFirstSirenLine + 4,  kFirstSirenLine + 5,  kFirstSirenLine + 6,
    kFirstSirenLine + 7,  kFirstSirenLine + 8,  kFirstSirenLine + 9,  kFirstSirenLine + 10,
    kFirstSirenLine + 11, kFirstSirenLine + 12, kFirstSirenLine + 13, kLastSirenLine,
    kTimeServerLine,      kDaylightSavingLine,  kZoneLabelLine,
};

bool isNumber(ClockReading reading)
{
    return reading == ClockReading::TwoDigitNumber || reading == ClockReading::BrightnessByte;
}

// Takes each line as ProfileLineRules says the clock messages take it.
class Builder
{
public:
    explicit Builder(const QStringList &lines) : m_lines(lines) { }

    Result<ClockMessages> build()
    {
        if (m_lines.size() < ClockMessages::kMinimumLines) {
            return Error {Wording::format(
                ProfileLineMissing,
                {QString::number(ClockMessages::kMinimumLines), QString::number(m_lines.size())})};
        }

        // Every line that can make the profile unusable is checked before
        // anything is built, lowest line first, so the error names the first
        // bad line and no partial message ever leaves here.
        for (int line = 1; line <= ClockMessages::kMinimumLines; ++line) {
            if (!isNumber(ProfileLineRules::ruleAt(line)->clock))
                continue;
            const auto value = ProfileLineRules::clockNumber(text(line));
            if (!value)
                return failure(line, value.error().message);
            m_numbers.insert(line, *value);
        }
        auto server = bytes(kTimeServerLine);
        if (!server)
            return server.error();
        if (server->size() > ClockMessages::kTimeServerMaxLength) {
            return failure(kTimeServerLine,
                           Wording::format(TimeServerTooLong,
                                           {text(kTimeServerLine),
                                            QString::number(ClockMessages::kTimeServerMaxLength)}));
        }

        ClockMessages messages;
        QByteArray schedule;
        for (int row = 0; row < kScheduleRows; ++row) {
            for (int line : {timeLine(row), lengthLine(row)}) {
                auto taken = field(line);
                if (!taken)
                    return taken.error();
                schedule += *taken;
            }
        }
        messages.schedule = frame("X", schedule);

        QByteArray settings;
        for (int line : kSettingsLines) {
            auto taken = field(line);
            if (!taken)
                return taken.error();
            settings += *taken;
        }
        messages.settings = frame("V", settings);

        auto brightness = field(kBrightnessLine);
        if (!brightness)
            return brightness.error();
        messages.brightness = frame("B1", *brightness);
        return messages;
    }

private:
    QString text(int line) const { return m_lines.at(line - 1); }

    // The line as it goes to the clock: in the 8-bit code page.
    Result<QByteArray> bytes(int line) const { return TextCodec::toAnsi(text(line)); }

    // What the message carries of one line.
    Result<QByteArray> field(int line) const
    {
        const ClockReading reading = ProfileLineRules::ruleAt(line)->clock;
        if (reading == ClockReading::TwoDigitNumber)
            return twoDigit(m_numbers.value(line));
        if (reading == ClockReading::BrightnessByte) {
            const auto low = static_cast<quint32>(m_numbers.value(line)) & 0xFF;
            return QByteArray(1, static_cast<char>(low | kBrightnessFlag));
        }
        if (reading == ClockReading::ZoneOffset && m_lines.size() < line)
            return QByteArray(ProfileLineRules::kNoZoneOffset);

        auto taken = bytes(line);
        if (!taken)
            return taken;
        switch (reading) {
        case ClockReading::Time:
            return timeField(*taken);
        case ClockReading::DottedAddress:
            return timeServerField(*taken);
        case ClockReading::ZoneOffset:
            return TextCodec::toAnsi(ProfileLineRules::clockZoneOffset(text(line)));
        default:
            return taken;
        }
    }

    static Error failure(int line, const QString &reason)
    {
        return Error {Wording::format(ErrorOnLine, {QString::number(line), reason})};
    }

    const QStringList &m_lines;
    QHash<int, qint32> m_numbers; // every number line, by line
};

} // namespace

Result<ClockMessages> ClockMessages::build(const QStringList &lines)
{
    Builder builder(lines);
    return builder.build();
}

QByteArray ClockMessages::fingerprint() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(schedule);
    hash.addData(settings);
    hash.addData(brightness);
    return hash.result();
}
