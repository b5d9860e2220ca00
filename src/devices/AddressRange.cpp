/*
 * Turns a cell of the device list into an address, a range or a refusal with its reason, and walks
 * the range afterwards. parse() sends a cell whose first part is digits to parseDotted() and tests
 * others as IPv6 or a host name. The order of its tests decides which reason is given when several
 * would fit. For the walk, m_current counts up to m_end and advance() rebuilds the address from
 * m_prefix; names and IPv6 addresses leave the counters at 0 and so make one pass.
 */
#include "devices/AddressRange.h"

#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {
// 0.0.0.0/8, "this network": a connection there reaches this computer.
constexpr quint32 kThisNetworkMask = 0xFF000000;
constexpr int kCodePointDigits = 4;
constexpr int kHexadecimal = 16;
constexpr int kAddressNumbers = 4;
constexpr qsizetype kMaxNumberDigits = 3;
constexpr qsizetype kMaxLabel = 63;
constexpr qsizetype kMaxName = 253;

std::optional<QChar> firstControl(const QString &text)
{
    const auto *const found =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (found == text.end())
        return std::nullopt;
    return *found;
}

// Compares with ASCII 0 to 9, as QChar::isDigit() would take the digits of other scripts too. The
// empty text is ruled out first because all_of() is true for it.
bool allDigits(const QString &text)
{
    return !text.isEmpty() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Error thisComputer(const QString &address)
{
    return Error {Wording::format(AddressOfThisComputer, {address})};
}

Error notDotted(const QString &address)
{
    return Error {Wording::format(AddressNotDotted, {address})};
}

Error padded(const QString &address, const QString &number)
{
    return Error {Wording::format(AddressZeroPadded, {address, number})};
}

// One of the four numbers of the dotted address `whole`: 0 … 255, decimal.
Result<qint64> addressNumber(const QString &number, const QString &whole)
{
    // Three digits at most also keep toLongLong() below from overflowing; the empty part in
    // "10..0.1" fails allDigits().
    if (!allDigits(number) || number.size() > kMaxNumberDigits)
        return notDotted(whole);
    if (number.size() > 1 && number.startsWith(u'0'))
        return padded(whole, number);
    const qint64 value = number.toLongLong();
    if (value > AddressRange::kMaxRangeEnd)
        return notDotted(whole);
    return value;
}

// Whether the text, read as a connection would read it, is an address of
// this computer.
bool writtenForThisComputer(const QString &text)
{
    QHostAddress host;
    return host.setAddress(text) && AddressRange::meansThisComputer(host);
}

bool isHostName(const QString &text)
{
    if (text.size() > kMaxName)
        return false;
    // split() keeps empty parts, so "a..b" and "a.b." fail on an empty label.
    const QStringList labels = text.split(u'.');
    return std::all_of(labels.begin(), labels.end(), [](const QString &label) {
        return !label.isEmpty() && label.size() <= kMaxLabel && !label.startsWith(u'-') &&
            !label.endsWith(u'-') && std::all_of(label.begin(), label.end(), [](QChar c) {
                return c.isLetterOrNumber() || c == u'-';
            });
    });
}
} // namespace

bool AddressRange::meansThisComputer(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return (ipv4 & kThisNetworkMask) == 0;
    return address.isEqual(QHostAddress::AnyIPv6, QHostAddress::StrictConversion);
}

Result<AddressRange> AddressRange::parse(const QString &cell)
{
    // Must come before trimmed(), which would quietly drop a tab or line break at the ends: a cell
    // ending in a tab is refused with 0009.
    if (const auto control = firstControl(cell)) {
        return Error {Wording::format(AddressControlCharacter,
                                      {QString::number(control->unicode(), kHexadecimal)
                                           .toUpper()
                                           .rightJustified(kCodePointDigits, QLatin1Char('0'))})};
    }
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return Error {Wording::text(AddressEmpty)};

    // Whether the dash starts a range or belongs to a name is not known yet: "hala-2.firma.sk"
    // gives the base "hala", which serves the next two tests, and the name test goes back to the
    // whole text.
    const qsizetype dash = text.indexOf(u'-');
    const QString base = dash < 0 ? text : text.left(dash).trimmed();
    // Any spelling the resolver takes for this computer ("0", "0x0",
    // "000.0.0.0", "::") is named as that, the plainest reason there is.
    if (writtenForThisComputer(base))
        return thisComputer(base);

    const qsizetype firstBreak = base.indexOf(u'.');
    // "192.168.1.x-12" has the first part "192", so it goes to parseDotted() and is refused there
    // for its "x".
    if (allDigits(firstBreak < 0 ? base : base.left(firstBreak)))
        return parseDotted(text);

    AddressRange range;
    range.m_address = text;
    if (text.contains(u':')) {
        if (QHostAddress host; !host.setAddress(text) || host.protocol() != QAbstractSocket::IPv6Protocol)
            return Error {Wording::format(AddressNotIPv6, {text})};
        return range;
    }
    // A name that the resolver would read as a number ("0x7f.1") is an
    // address in disguise.
    if (QHostAddress host; host.setAddress(text))
        return notDotted(text);
    if (!isHostName(text))
        return Error {Wording::format(AddressNotAName, {text})};
    return range;
}

Result<AddressRange> AddressRange::parseDotted(const QString &text)
{
    const qsizetype dash = text.indexOf(u'-');
    const QString base = dash < 0 ? text : text.left(dash).trimmed();
    const QStringList numbers = base.split(u'.');
    if (numbers.size() != kAddressNumbers)
        return notDotted(base);
    AddressRange range;
    for (const QString &number : numbers) {
        const auto value = addressNumber(number, base);
        if (!value)
            return value.error();
        // Overwritten in each round, so the last number remains: 10 for 192.168.1.10.
        range.m_start = *value;
    }
    range.m_address = base;
    range.m_current = range.m_start;
    range.m_end = range.m_start;
    if (dash < 0)
        return range;

    range.m_prefix = base.left(base.lastIndexOf(u'.') + 1);
    const QString end = text.mid(dash + 1).trimmed();
    if (!allDigits(end))
        return Error {Wording::format(RangeEndNotANumber, {end})};
    if (end.size() > 1 && end.startsWith(u'0'))
        return padded(text, end);
    bool fits = false;
    // The length of end is not limited, so the conversion can overflow; fits catches that, and an
    // end of 30 digits is refused as too high.
    const qint64 value = end.toLongLong(&fits);
    if (!fits || value > kMaxRangeEnd)
        return Error {Wording::format(RangeEndTooHigh, {end, QString::number(kMaxRangeEnd)})};
    range.m_end = value;
    return range;
}

// 10 to 12 gives 3; 9 to 7 gives -1, which max() raises to the one pass that is made.
qint64 AddressRange::passCount() const
{
    return std::max<qint64>(1, m_end - m_start + 1);
}

// Tests with >= because m_end may lie below m_start. On false nothing changes, so address() stays
// at the last address and a further call is false again.
bool AddressRange::advance()
{
    if (m_current >= m_end)
        return false;
    ++m_current;
    m_address = m_prefix + QString::number(m_current);
    return true;
}
