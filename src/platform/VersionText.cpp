/*
 * Builds a fixed four-line notice from two strings; one arg() call fills both, so a program name
 * holding "%2" stays as given.
 */
#include "platform/VersionText.h"

QString VersionText::of(const QString &program, const QString &version)
{
    return QStringLiteral("%1 (Tikvora) %2\n"
                          "Copyright (C) 2026 Tikvora developers.\n"
                          "License: proprietary. This program may be used and copied only as its\n"
                          "owners allow. There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(program, version);
}
