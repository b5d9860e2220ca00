#pragma once

#include <QString>

// Every line tikvora-cli prints passes through here, its control characters
// shown as <XX> (platform/ControlCharacters), so that no text from a file,
// the command line or a peer drives the terminal.
class ConsoleText
{
public:
    ConsoleText() = delete;

    static QString escaped(const QString &text);
};
