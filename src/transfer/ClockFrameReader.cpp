/*
 * A byte-at-a-time state machine cuts the incoming stream into items. feed() passes each byte to
 * take(), and the state lives in members, so a frame may be split over several feed() calls at any
 * point. Bytes that turn out not to belong to a frame are only counted, and the count becomes one
 * stray item when the next frame's header is complete or finish() is called. finish() settles
 * whatever is half read and leaves the reader ready for a new stream.
 */
#include "transfer/ClockFrameReader.h"

namespace {
constexpr char kStart = '\x02';
constexpr char kMarker = '\xFF';
constexpr char kDollar = '$';
constexpr char kEnd = '\x03';
constexpr qsizetype kHeaderSize = 3;
} // namespace

void ClockFrameReader::feed(const QByteArray &bytes)
{
    for (char byte : bytes)
        take(byte);
}

void ClockFrameReader::finish()
{
    switch (m_state) {
    case State::Outside:
        break;
    // Header bytes seen so far are held only as the state, so they are counted here, before
    // flushStray() turns the count into an item.
    case State::AfterStart:
        addStray(1);
        break;
    case State::AfterMarker:
        addStray(2);
        break;
    case State::InFrame:
        closeFrame(Item::Kind::Unfinished);
        break;
    }
    m_state = State::Outside;
    flushStray();
}

QList<ClockFrameReader::Item> ClockFrameReader::takeItems()
{
    QList<Item> items;
    items.swap(m_items);
    return items;
}

qsizetype ClockFrameReader::heldBytes() const
{
    qsizetype held = m_payload.size();
    for (const Item &item : m_items)
        held += item.payload.size();
    return held;
}

void ClockFrameReader::take(char byte)
{
    switch (m_state) {
    case State::Outside:
        if (byte == kStart)
            m_state = State::AfterStart;
        else
            addStray(1);
        return;
    case State::AfterStart:
        if (byte == kMarker) {
            m_state = State::AfterMarker;
            return;
        }
        // The held 0x02 is given up and this byte is read again from Outside: in 0x02 0x02 0xFF
        // "$" the first byte is stray and the second opens the frame.
        addStray(1);
        m_state = State::Outside;
        take(byte); // it may start a frame itself
        return;
    case State::AfterMarker:
        if (byte == kDollar) {
            flushStray();
            m_payload.clear();
            m_state = State::InFrame;
            return;
        }
        addStray(2);
        m_state = State::Outside;
        take(byte);
        return;
    case State::InFrame:
        if (byte == kEnd) {
            closeFrame(Item::Kind::Frame);
            m_state = State::Outside;
            return;
        }
        m_payload.append(byte);
        // A new frame's start inside this one: the sender cut this one short.
        if (m_payload.endsWith(QByteArray("\x02\xFF$", kHeaderSize))) {
            // The three bytes chopped off are the new frame's header, so the state stays InFrame.
            m_payload.chop(kHeaderSize);
            closeFrame(Item::Kind::Unfinished);
            m_payload.clear();
            return;
        }
        if (m_payload.size() > kMaxPayload) {
            // 4097 payload bytes and the header make 4100 stray bytes; what follows is read as
            // outside a frame.
            const qsizetype count = m_payload.size() + kHeaderSize;
            m_payload.clear();
            m_state = State::Outside;
            addStray(count);
        }
        return;
    }
}

void ClockFrameReader::addStray(qsizetype count)
{
    m_stray += count;
}

void ClockFrameReader::flushStray()
{
    if (m_stray == 0)
        return;
    Item item;
    item.kind = Item::Kind::Stray;
    item.byteCount = m_stray;
    m_items.append(item);
    m_stray = 0;
}

void ClockFrameReader::closeFrame(Item::Kind kind)
{
    flushStray();
    Item item;
    item.kind = kind;
    item.payload = m_payload;
    // A payload of 3 bytes stands for 7 bytes of the stream when ended, 6 when unfinished.
    item.byteCount = m_payload.size() + kHeaderSize + (kind == Item::Kind::Frame ? 1 : 0);
    m_items.append(item);
}
