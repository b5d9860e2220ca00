#pragma once

#include "cli/OutputFormat.h"
#include "ledger/AttemptFields.h"

#include <QDateTime>
#include <QString>

// A time of the ledger as status and history print it: for a person local
// time, "yyyy-MM-dd hh:mm:ss"; for scripts ISO 8601 in UTC. Empty when there
// is none.
inline QString ledgerTime(const QDateTime &time, OutputFormat::Kind kind)
{
    if (!time.isValid())
        return {};
    if (kind == OutputFormat::Kind::Text)
        return time.toLocalTime().toString(u"yyyy-MM-dd hh:mm:ss");
    return AttemptFields::isoTime(time);
}
