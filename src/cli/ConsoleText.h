#pragma once

#include <QString>

// Every line tikvora-cli prints passes through here. Text from files, from
// the command line and from peers may hold control characters (ESC, BEL,
// NUL, ...) that would drive the terminal or hide what follows them, so each
// is shown as <XX>, its code in hexadecimal, the way the clock simulator
// shows bytes that are not text.
class ConsoleText
{
public:
    ConsoleText() = delete;

    static QString escaped(const QString &text);
};
