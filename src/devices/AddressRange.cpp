/*
 * Parses one address cell and turns it into a cursor over the addresses it stands for. parse()
 * splits the cell, reads the range numbers and then has checkWalk() run through a copy of the
 * result, so a caller receives only ranges whose addresses all passed checkAddress(). Afterwards
 * address() and advance() repeat that same walk, with m_current as the number in use and m_end as
 * the last one.
 */
#include "devices/AddressRange.h"

#include "platform/IntegerText.h"

#include <QHostAddress>

#include <algorithm>
#include <optional>

namespace {
// Room for a "." and up to three digits, the longest being ".255".
constexpr qsizetype kNumberDotWindow = 4;
// 0.0.0.0/8, "this network": a connection there reaches this computer.
constexpr quint32 kThisNetworkMask = 0xFF000000;
constexpr int kCodePointDigits = 4;
constexpr int kHexadecimal = 16;

// Any spelling that a connection would take for this computer: 0.0.0.0 and
// its short forms ("0", "0x0", "0.0"), the rest of 0.0.0.0/8, the IPv6 "::"
// and 0.0.0.0/8 mapped into IPv6.
bool meansThisComputer(const QString &address)
{
    // Text that does not parse as a numeric address, such as a host name, is not matched here.
    QHostAddress host;
    if (!host.setAddress(address))
        return false;
    bool isIPv4 = false;
    const quint32 ipv4 = host.toIPv4Address(&isIPv4);
    if (isIPv4)
        return (ipv4 & kThisNetworkMask) == 0;
    return host.isEqual(QHostAddress::AnyIPv6, QHostAddress::StrictConversion);
}

std::optional<QChar> firstControl(const QString &text)
{
    const auto *const found =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (found == text.end())
        return std::nullopt;
    return *found;
}
} // namespace

qsizetype AddressRange::numberDot(const QString &address)
{
    const qsizetype stop = std::max<qsizetype>(0, address.size() - kNumberDotWindow);
    for (qsizetype i = address.size() - 1; i >= stop; --i) {
        if (address.at(i) == QLatin1Char('.'))
            return i;
    }
    return -1;
}

Result<void> AddressRange::checkAddress(const QString &address)
{
    if (meansThisComputer(address))
        return Error {QStringLiteral("'%1' is not a clock's address but this computer's").arg(address)};
    return {};
}

Result<void> AddressRange::checkWalk() const
{
    // Walks a copy, so this object still stands at its first address afterwards.
    AddressRange walk = *this;
    do {
        if (auto checked = checkAddress(walk.address()); !checked)
            return checked;
    } while (walk.advance());
    return {};
}

Result<AddressRange> AddressRange::parse(const QString &cell)
{
    if (const auto control = firstControl(cell)) {
        // A tab, for example, is reported as U+0009.
        return Error {QStringLiteral("the address holds the control character U+%1")
                          .arg(QString::number(control->unicode(), kHexadecimal)
                                   .toUpper()
                                   .rightJustified(kCodePointDigits, QLatin1Char('0')))};
    }

    AddressRange range;
    const qsizetype dash = cell.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        // One address; the cell is taken as it stands.
        range.m_address = cell;
        if (auto checked = range.checkWalk(); !checked)
            return checked.error();
        return range;
    }

    range.m_isRange = true;
    range.m_address = cell.left(dash);
    const auto end = IntegerText::parse(cell.mid(dash + 1));
    if (!end)
        return end.error();
    // Must come before checkWalk(), whose number of passes grows with the end.
    if (*end > kMaxRangeEnd)
        return Error {QStringLiteral("the range end %1 is above %2").arg(*end).arg(kMaxRangeEnd)};
    range.m_end = *end;

    if (const qsizetype dot = numberDot(range.m_address); dot >= 0) {
        const auto start = IntegerText::parse(range.m_address.mid(dot + 1));
        if (!start)
            return start.error();
        range.m_start = *start;
    }
    // Set before checkWalk(), which copies the cursor and would otherwise count from 0.
    range.m_current = range.m_start;
    if (auto checked = range.checkWalk(); !checked)
        return checked.error();
    return range;
}

qint64 AddressRange::passCount() const
{
    // "10-12" in the last number gives 3. A single address has start and end 0 and gives 1, as
    // does an end below the start.
    return std::max<qint64>(1, m_end - m_start + 1);
}

bool AddressRange::advance()
{
    // Once the walk is over, further calls change nothing and the last address stays.
    if (m_current > m_end)
        return false;
    ++m_current;
    if (m_current > m_end)
        return false;
    if (const qsizetype dot = numberDot(m_address); dot >= 0)
        m_address = m_address.left(dot + 1) + QString::number(m_current);
    return true;
}
