/*
 * Maps a kind of ring to its fixed word, its display text and its siren pattern. In each switch
 * ShiftChange breaks out to the final return, so a new kind without its own case would pass for a
 * shift change.
 */
#include "rings/Ring.h"

#include "platform/Wording.h"
#include "texts/TextEntry.h"

QString Ring::word(Kind kind)
{
    switch (kind) {
    case Kind::BreakStart:
        return QStringLiteral("break-start");
    case Kind::BreakEnd:
        return QStringLiteral("break-end");
    case Kind::ShiftChange:
        break;
    }
    return QStringLiteral("shift-change");
}

QString Ring::text(Kind kind)
{
    switch (kind) {
    case Kind::BreakStart:
        return Wording::text(BreakStartLabel);
    case Kind::BreakEnd:
        return Wording::text(BreakEndLabel);
    case Kind::ShiftChange:
        break;
    }
    return Wording::text(ShiftChangeLabel);
}

int Ring::pattern(Kind kind)
{
    switch (kind) {
    case Kind::BreakStart:
        return 0;
    case Kind::BreakEnd:
        return 1;
    case Kind::ShiftChange:
        break;
    }
    return 2;
}
