/*
 * Reads the fuzzer's bytes as the text of an address cell and walks the range it gives from the
 * first address to the last. A rejected cell only has to carry a message. An accepted one must
 * yield exactly as many addresses as it counted beforehand, none with a control character and none
 * that a connection would take for this computer. For that last check Qt reads the address first,
 * and the system's resolver is asked only about spellings Qt refuses.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "devices/AddressRange.h"

#include <QHostAddress>

#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
constexpr quint32 kThisNetworkMask = 0xFF000000;

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool inThisNetwork(quint32 ipv4)
{
    return (ipv4 & kThisNetworkMask) == 0;
}

// What the system's resolver makes of an address Qt does not read itself
// (a connection hands such a host name to it); numeric forms only.
bool resolverMeansThisComputer(const QString &address)
{
    addrinfo hints {};
    // Keeps getaddrinfo from looking up names, so a real host name fails at once and counts as not
    // this computer.
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    addrinfo *found = nullptr;
    if (getaddrinfo(address.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return false;
    bool local = false;
    for (const addrinfo *a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            local = local ||
                inThisNetwork(ntohl(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr));
        } else if (a->ai_family == AF_INET6) {
            const in6_addr &six = reinterpret_cast<const sockaddr_in6 *>(a->ai_addr)->sin6_addr;
            local = local || IN6_IS_ADDR_UNSPECIFIED(&six) ||
                (IN6_IS_ADDR_V4MAPPED(&six) && six.s6_addr[12] == 0);
        }
    }
    freeaddrinfo(found);
    return local;
}

// An address that a connection would take for this computer: the "this
// network" block 0.0.0.0/8 in any spelling, or the IPv6 "any" address.
bool meansThisComputer(const QString &address)
{
    QHostAddress host;
    if (!host.setAddress(address))
        return resolverMeansThisComputer(address);
    bool isIPv4 = false;
    const quint32 ipv4 = host.toIPv4Address(&isIPv4);
    if (isIPv4)
        return inThisNetwork(ipv4);
    return host.isEqual(QHostAddress::AnyIPv6, QHostAddress::StrictConversion);
}
} // namespace

int FuzzTargets::addressRange(const std::uint8_t *data, std::size_t size)
{
    const QString cell = fuzzText(data, size);
    auto range = AddressRange::parse(cell);
    if (!range) {
        fuzzCheck(!range.error().message.isEmpty(), "a bad address says why");
        return 0;
    }
    fuzzCheck(range->passCount() >= 1 && range->passCount() <= AddressRange::kMaxPasses,
              "one to the most passes a cell may give");
    qint64 passes = 0;
    // A parsed range already stands on its first address, so that one is checked before the first
    // advance(). The check against passCount() also ends a walk that would never stop.
    do {
        ++passes;
        fuzzCheck(passes <= range->passCount(), "no more passes than counted");
        fuzzCheck(!hasControl(range->address()), "no address holds a control character");
        fuzzCheck(!meansThisComputer(range->address()), "no address means this computer");
    } while (range->advance());
    fuzzCheck(passes == range->passCount(), "as many passes as counted");
    fuzzCheck(!range->advance(), "a walked range stays at its end");
    return 0;
}
