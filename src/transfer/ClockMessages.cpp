#include "transfer/ClockMessages.h"

#include "platform/IntegerText.h"
#include "platform/TextCodec.h"
#include "profiles/ProfileLines.h"

#include <array>

namespace {

constexpr int kScheduleRows = 20;
using namespace ProfileLines;

constexpr int kTimeServerNumbers = 4;
// The brightness byte always has its top bit set, so it is never a frame byte.
constexpr quint32 kBrightnessFlag = 0x80;

const char kEmptySlotMark = '_';
const QByteArray kEmptySlotTime("2400");
const QByteArray kNoZoneOffset("+0000");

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

// From a label such as "(GMT+1:00)": sign, two-digit hour, minutes. A label
// without a sign ("(GMT0:00)") is +0; one without a ":" before its last
// character gives no offset at all. Positions outside the label count as
// absent, never as a sign or a digit.
QByteArray zoneOffset(const QByteArray &label)
{
    const qsizetype colon = label.indexOf(':');
    if (colon < 0 || colon == label.size() - 1)
        return {};
    const auto isSign = [&](qsizetype i) {
        return i >= 0 && (label.at(i) == '+' || label.at(i) == '-');
    };
    const QByteArray minutes = label.mid(colon + 1, 2);
    const QByteArray unit = colon >= 1 ? label.mid(colon - 1, 1) : QByteArray();
    if (isSign(colon - 2))
        return label.mid(colon - 2, 1) + '0' + unit + minutes;
    if (isSign(colon - 3))
        return label.mid(colon - 3, 1) + label.mid(colon - 2, 1) + unit + minutes;
    return "+0" + unit + minutes;
}

class Builder
{
public:
    explicit Builder(const QStringList &lines) : m_lines(lines) { }

    Result<ClockMessages> build() const
    {
        if (m_lines.size() < ClockMessages::kMinimumLines) {
            return Error {QStringLiteral("line %1 is missing: the profile has %2 lines")
                              .arg(ClockMessages::kMinimumLines)
                              .arg(m_lines.size())};
        }

        // Every line that can make the profile unusable is checked before
        // anything is built, lowest line first, so the error names the first
        // bad line and no partial message ever leaves here.
        std::array<qint32, kScheduleRows> lengths {};
        for (int row = 0; row < kScheduleRows; ++row) {
            auto value = number(lengthLine(row));
            if (!value)
                return value.error();
            lengths[row] = *value;
        }
        auto brightnessValue = number(kBrightnessLine);
        if (!brightnessValue)
            return brightnessValue.error();
        std::array<qint32, kLastSirenLine - kFirstSirenLine + 1> durations {};
        for (int line = kFirstSirenLine; line <= kLastSirenLine; ++line) {
            auto value = number(line);
            if (!value)
                return value.error();
            durations[line - kFirstSirenLine] = *value;
        }
        auto server = bytes(kTimeServerLine);
        if (!server)
            return server.error();
        if (server->size() > ClockMessages::kTimeServerMaxLength) {
            return failure(
                kTimeServerLine,
                QStringLiteral("the time server '%1' is longer than %2 characters")
                    .arg(text(kTimeServerLine), QString::number(ClockMessages::kTimeServerMaxLength)));
        }

        ClockMessages messages;

        QByteArray schedule;
        for (int row = 0; row < kScheduleRows; ++row) {
            auto time = bytes(timeLine(row));
            if (!time)
                return time.error();
            schedule += timeField(*time) + twoDigit(lengths[row]);
        }
        messages.schedule = frame("X", schedule);

        QByteArray settings;
        auto volume = bytes(kVolumeLine);
        if (!volume)
            return volume.error();
        settings += *volume;
        for (qint32 duration : durations)
            settings += twoDigit(duration);
        settings += timeServerField(*server);
        auto daylightSaving = bytes(kDaylightSavingLine);
        if (!daylightSaving)
            return daylightSaving.error();
        settings += *daylightSaving;
        if (m_lines.size() < kZoneLabelLine) {
            settings += kNoZoneOffset;
        } else {
            auto label = bytes(kZoneLabelLine);
            if (!label)
                return label.error();
            settings += zoneOffset(*label);
        }
        messages.settings = frame("V", settings);

        const char brightness =
            static_cast<char>((static_cast<quint32>(*brightnessValue) & 0xFF) | kBrightnessFlag);
        messages.brightness = frame("B1", QByteArray(1, brightness));
        return messages;
    }

private:
    QString text(int line) const { return m_lines.at(line - 1); }

    // The line as it goes to the clock: in the 8-bit code page.
    Result<QByteArray> bytes(int line) const { return TextCodec::toAnsi(text(line)); }

    Result<qint32> number(int line) const
    {
        const auto value = IntegerText::parse(text(line), IntegerText::Mode::Decimal);
        if (!value)
            return failure(line, value.error().message);
        return *value;
    }

    static Error failure(int line, const QString &reason)
    {
        return Error {QStringLiteral("line %1: %2").arg(line).arg(reason)};
    }

    const QStringList &m_lines;
};

} // namespace

Result<ClockMessages> ClockMessages::build(const QStringList &lines)
{
    return Builder(lines).build();
}
