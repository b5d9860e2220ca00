#include "rings/Ring.h"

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
