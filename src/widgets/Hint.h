#pragma once

#include <QString>

// A hint text holds a short part for the tooltip and a long part for the
// status bar, separated by the first "|"; a hint without "|" serves for both.
class Hint
{
public:
    Hint() = delete;

    static QString shortPart(const QString &hint);
    static QString longPart(const QString &hint);
};
