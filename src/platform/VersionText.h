#pragma once

#include <QString>

// What `--version` prints, in the GNU style: the program, the package and
// the version on the first line, then the copyright and the licence.
class VersionText
{
public:
    VersionText() = delete;

    static QString of(const QString &program, const QString &version);
};
