/*
 * Works out what a send would change on each clock by comparing the content the ledger has for it
 * with what its profile gives now, then words the result for display. of() has heldByLedger() and
 * RunProfiles do the reading once, up front, and then builds one Clock for each address taken from
 * the marked rows. changes() writes lines whose first word is a fixed English key, and
 * changeText() later swaps that key for the table's wording. readApart() hands the same work to
 * ApartReads.
 */
#include "transfer/SendPreview.h"

#include "devices/AddressRange.h"
#include "ledger/Ledger.h"
#include "platform/ApartReads.h"
#include "platform/FolderFiles.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ClockFrameText.h"
#include "transfer/ClockStates.h"
#include "transfer/RunProfiles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {
constexpr const char *kArrow = "  ->  ";

// The word each line of changes() starts with, and the entry that words it.
constexpr std::array<std::pair<const char *, int>, 4> kChangeWords {{
    {"added", PreviewAdded},
    {"removed", PreviewRemoved},
    {"moved", PreviewMoved},
    {"changed", PreviewChanged},
}};

// changes() indexes the result by slot number, so it relies on one line for each schedule entry,
// empty ones included.
QStringList slotLines(const ClockContent &content)
{
    return ClockFrameText::scheduleLines(content.schedule);
}
} // namespace

// Slots are compared by position and not matched by content: a row that goes from slot 3 to slot
// 4, with both otherwise empty, gives a removed line and then an added line. A moved line stands
// for any difference between two filled slots. The leading words must stay those of kChangeWords,
// or changeText() no longer finds them; each is padded to 9 characters.
QStringList SendPreview::changes(const ClockContent &held, const ClockContent &next)
{
    QStringList lines;
    const QStringList before = slotLines(held);
    const QStringList after = slotLines(next);
    for (int entry = 0; entry < ClockContent::kScheduleEntries; ++entry) {
        const ClockContent::Entry &was = held.schedule.at(entry);
        const ClockContent::Entry &is = next.schedule.at(entry);
        if (was == is)
            continue;
        if (was.time.isEmpty())
            lines << QStringLiteral("added    ") + after.at(entry).trimmed();
        else if (is.time.isEmpty())
            lines << QStringLiteral("removed  ") + before.at(entry).trimmed();
        else
            lines << QStringLiteral("moved    ") + before.at(entry).trimmed() + QLatin1String(kArrow) +
                    after.at(entry).trimmed();
    }
    const QStringList settingsBefore = ClockFrameText::settingsLines(held.settings) +
        QStringList {ClockFrameText::brightnessLine(held.brightness)};
    const QStringList settingsAfter = ClockFrameText::settingsLines(next.settings) +
        QStringList {ClockFrameText::brightnessLine(next.brightness)};
    // The lines are paired by position, so both lists must name the same setting at the same
    // index; the double bound keeps at() within the shorter one.
    for (qsizetype at = 0; at < settingsBefore.size() && at < settingsAfter.size(); ++at) {
        if (settingsBefore.at(at) != settingsAfter.at(at))
            lines << QStringLiteral("changed  ") + settingsBefore.at(at) + QLatin1String(kArrow) +
                    settingsAfter.at(at);
    }
    return lines;
}

// The problem is tested first because a profile that cannot be used also leaves changes empty,
// which would otherwise read as "no change" for a clock whose content is known.
QString SendPreview::heldText(const Clock &clock, const TextTable &texts)
{
    if (!clock.problem.isEmpty())
        return Wording::fill(texts.entry(PreviewNotSent), {clock.problem});
    switch (clock.held) {
    case Held::Nothing:
        return texts.entry(PreviewHeldNothing);
    case Held::Unknown:
        return Wording::fill(texts.entry(PreviewHeldUnknown), {clock.heldProfileName});
    case Held::Known:
        break;
    }
    return clock.changes.isEmpty() ? Wording::fill(texts.entry(PreviewNoChange), {clock.heldProfileName})
                                   : clock.heldProfileName;
}

// The key is everything before the first blank. With column 9, a word of 5 characters is followed
// by 4 blanks; with the default column 0 the difference is negative and one blank remains. The
// padding is counted from the table's word, not from the English key.
QString SendPreview::changeText(const QString &line, const TextTable &texts, int column)
{
    const QString word = line.section(u' ', 0, 0);
    for (const auto &[english, entry] : kChangeWords) {
        if (word == QLatin1String(english)) {
            const QString &said = texts.entry(entry);
            return said + QString(std::max(1, column - int(said.size())), u' ') +
                line.mid(word.size()).trimmed();
        }
    }
    // A line that starts with none of the keys is passed on as it is.
    return line;
}

int SendPreview::changeColumn(const TextTable &texts)
{
    qsizetype widest = 0;
    for (const auto &each : kChangeWords)
        widest = std::max(widest, texts.entry(each.second).size());
    return int(widest) + 2;
}

// An error means the ledger could not be opened or read. A missing ledger is no error: the open
// succeeds with a null pointer and the result is an empty hash, so of() shows its clocks as never
// delivered to.
Result<QHash<QString, SendPreview::Holding>> SendPreview::heldByLedger(const QString &folder)
{
    QHash<QString, Holding> holdings;
    auto ledger = Ledger::openForReading(FolderFiles(folder).ledger());
    if (!ledger)
        return ledger.error();
    if (!*ledger)
        return holdings;
    auto clocks = (*ledger)->clocks();
    if (!clocks)
        return clocks.error();
    auto delivered = (*ledger)->deliveries();
    if (!delivered)
        return delivered.error();
    for (auto clock = clocks->cbegin(); clock != clocks->cend(); ++clock) {
        if (!clock->wasDelivered())
            continue;
        Holding holding;
        holding.profileName = clock->deliveredProfileName;
        // Unknown is the starting point, and only bytes that are found under the fingerprint and
        // also decode raise it to Known. Content that is missing or does not decode therefore
        // costs the comparison for this clock, not the whole preview.
        holding.held = Held::Unknown;
        const auto bytes = delivered->constFind(clock->deliveredFingerprint);
        if (bytes != delivered->cend()) {
            if (auto content = ClockContent::decode(*bytes); content) {
                holding.held = Held::Known;
                holding.content = std::move(*content);
            }
        }
        // of() looks these keys up by address, so both must be written in the same form.
        holdings.insert(clock.key(), holding);
    }
    return holdings;
}

Result<SendPreview> SendPreview::of(const QList<DeviceRecord> &records, const AddressesByRow &addresses,
                                    const TextTable &texts, const QString &folder)
{
    const auto known = heldByLedger(folder);
    if (!known)
        return known.error();
    const RunProfiles profiles(texts, folder);
    SendPreview preview;
    for (const DeviceRecord &record : records) {
        if (record.mark != QLatin1String(kMarked))
            continue;
        const int number = texts.profileNumber(record.profileName);
        // Worked out once per row and shared by its addresses. Either next is filled or the
        // error's message goes to problem; a bad profile does not end the preview, its clocks are
        // listed with the reason.
        std::optional<ClockContent> next;
        QString problem;
        if (const auto messages = profiles.messagesFor(record.profileName); messages) {
            auto content = ClockContent::of(*messages);
            if (content)
                next = std::move(*content);
            else
                problem = content.error().message;
        } else {
            problem = messages.error().message;
        }
        // A row that addresses does not name is taken whole; a row it names is cut down to the
        // addresses given there. For a range of five addresses with two of them named, two clocks
        // are appended.
        const auto add = [&](const QString &address) {
            const auto only = addresses.constFind(record.id);
            if (only != addresses.cend() && !only->contains(address))
                return;
            Clock clock;
            clock.address = address;
            clock.profileName = record.profileName;
            clock.profile = number;
            clock.problem = problem;
            // An address the ledger does not have keeps the defaults of Clock: Held::Nothing, no
            // profile name and no changes.
            const auto found = known->constFind(address);
            if (found != known->cend()) {
                clock.heldProfileName = found->profileName;
                clock.held = found->held;
                if (found->content && next)
                    clock.changes = changes(*found->content, *next);
            }
            preview.clocks.append(std::move(clock));
        };
        AddressRange::forEachAddress(record.address, add);
    }
    return preview;
}

// The order is taken by value because the narrowing changes it in place. An empty string from the
// narrowing means success; other text becomes the error of the whole preview.
Result<SendPreview> SendPreview::of(TransferOrder order)
{
    if (order.onlyNotUpToDate) {
        if (const QString failed = ClockStates::restrictToNotUpToDate(order); !failed.isEmpty())
            return Error {failed};
    }
    return of(order.records, order.addresses, order.texts, order.folder);
}

// The empty log path and the single connection only fill the order's places; of() takes just the
// records, addresses, texts and folder from it.
void SendPreview::readApart(ApartReads &reads, QList<DeviceRecord> records, AddressesByRow addresses,
                            TextTable texts, QString folder, Done done)
{
    TransferOrder order {std::move(records), std::move(texts), std::move(folder), {}, 1, TransferKind::Send};
    order.addresses = std::move(addresses);
    readApart(reads, std::move(order), std::move(done));
}

// The lambda owns the order, so the work does not depend on the caller's objects staying alive.
// Its copy is const, so of() gets a copy of its own to narrow.
void SendPreview::readApart(ApartReads &reads, TransferOrder order, Done done)
{
    reads.start([order = std::move(order)] { return of(order); }, std::move(done));
}
