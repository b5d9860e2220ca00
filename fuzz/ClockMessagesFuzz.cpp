/*
 * Decodes the input as a text file, builds the clock messages from its lines and checks the
 * outcome. Lines that are refused must give an error that opens with the installed table's wording
 * for a line; lines that are accepted must give three messages, each with its frame and command.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "transfer/ClockMessages.h"

namespace {
const QByteArray kFrameStart("\x02\xFF$", 3);
constexpr char kFrameEnd = '\x03';
constexpr qsizetype kBrightnessMessageSize = 7;
// The frame start fills bytes 0 to 2 and "B1" bytes 3 and 4, so the value is at 5 and the frame
// end at 6, seven bytes in all.
constexpr qsizetype kBrightnessByte = 5;
constexpr int kBrightnessFlag = 0x80;

bool framed(const QByteArray &message, const char *command)
{
    return message.startsWith(kFrameStart + command) && message.endsWith(kFrameEnd);
}
} // namespace

int FuzzTargets::clockMessages(const std::uint8_t *data, std::size_t size)
{
    const auto file = TextFile::fromBytes(fuzzBytes(data, size));
    fuzzCheck(file.ok(), "any bytes decode");
    const auto messages = ClockMessages::build(file->lines);
    if (!messages) {
        // "riadok 3: ..." or "riadok 119 chýba: ...", in the installed table's words.
        const QString line = Wording::text(ErrorOnLine).section(QStringLiteral("%1"), 0, 0);
        // Any message starts with an empty text, so an empty wording has to fail here or the
        // comparison would prove nothing.
        fuzzCheck(!line.isEmpty() && messages.error().message.startsWith(line), "an error names the line");
        return 0;
    }
    fuzzCheck(framed(messages->schedule, "X"), "the schedule message is framed");
    fuzzCheck(framed(messages->settings, "V"), "the settings message is framed");
    fuzzCheck(framed(messages->brightness, "B1"), "the brightness message is framed");
    // The size is compared first, which keeps the index below within the message.
    fuzzCheck(messages->brightness.size() == kBrightnessMessageSize &&
                  (static_cast<unsigned char>(messages->brightness.at(kBrightnessByte)) & kBrightnessFlag) !=
                      0,
              "the brightness is one byte with bit 7 set");
    return 0;
}
