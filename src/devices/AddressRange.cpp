#include "devices/AddressRange.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace {
constexpr qsizetype kNumberDotWindow = 4;
}

qsizetype AddressRange::numberDot(const QString &address)
{
    const qsizetype stop = std::max<qsizetype>(0, address.size() - kNumberDotWindow);
    for (qsizetype i = address.size() - 1; i >= stop; --i) {
        if (address.at(i) == QLatin1Char('.'))
            return i;
    }
    return -1;
}

Result<AddressRange> AddressRange::parse(const QString &cell)
{
    AddressRange range;
    const qsizetype dash = cell.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        // One address; the cell is taken as it stands.
        range.m_address = cell;
        return range;
    }

    range.m_isRange = true;
    range.m_address = cell.left(dash);
    const auto end = IntegerText::parse(cell.mid(dash + 1));
    if (!end)
        return end.error();
    range.m_end = *end;

    if (const qsizetype dot = numberDot(range.m_address); dot >= 0) {
        const auto start = IntegerText::parse(range.m_address.mid(dot + 1));
        if (!start)
            return start.error();
        range.m_start = *start;
    }
    range.m_current = range.m_start;
    return range;
}

qint64 AddressRange::passCount() const
{
    return std::max<qint64>(1, m_end - m_start + 1);
}

bool AddressRange::advance()
{
    if (m_current > m_end)
        return false;
    ++m_current;
    if (m_current > m_end)
        return false;
    if (const qsizetype dot = numberDot(m_address); dot >= 0)
        m_address = m_address.left(dot + 1) + QString::number(m_current);
    return true;
}
