#pragma once

#include <QString>

// The text of a marked row's mark cell; anything else is not marked.
inline constexpr const char *kMarked = "1";

// What a send needs of one marked row, copied when the send starts so that
// edits made during the run cannot mix one clock's cells with another's.
// The id finds the row again for its status, wherever it has moved.
struct DeviceRecord
{
    quint64 id = 0;
    QString mark;
    QString address;
    QString profileName;
    QString description {}; // for the ledger of transfers, as it was
};
