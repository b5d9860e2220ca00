#pragma once

#include <QByteArray>
#include <QList>

// Splits the bytes a clock receives into framed messages: 0x02 0xFF "$", the
// command and its body, 0x03. Anything else is kept apart as stray bytes, a
// frame the stream cut short as unfinished; no input can make it fail or grow
// without bound, so a clock simulator can take whatever a peer sends.
class ClockFrameReader
{
public:
    // A frame with a longer payload is taken for garbage.
    static constexpr qsizetype kMaxPayload = 4096;

    struct Item
    {
        enum class Kind
        {
            Frame, // payload: the command and the body, without the frame bytes
            Stray, // bytes outside any frame
            Unfinished, // a frame that never got its end byte
        };
        Kind kind = Kind::Frame;
        QByteArray payload;
        qsizetype byteCount = 0; // bytes of the stream this item stands for
    };

    void feed(const QByteArray &bytes);
    // The stream has ended: a frame still open is unfinished.
    void finish();
    // The items found so far, oldest first; they are handed out once.
    QList<Item> takeItems();

    // Bytes of the stream held now: the open frame's and those of the items
    // not taken yet. An open frame never holds more than kMaxPayload.
    [[nodiscard]] qsizetype heldBytes() const;

private:
    enum class State
    {
        Outside,
        AfterStart,
        AfterMarker,
        InFrame,
    };

    void take(char byte);
    void flushStray();
    void addStray(qsizetype count);
    void closeFrame(Item::Kind kind);

    State m_state = State::Outside;
    QByteArray m_payload;
    qsizetype m_stray = 0;
    QList<Item> m_items;
};
