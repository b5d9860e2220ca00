/*
 * Leaves the escaping to ControlCharacters, so the console has no rule of its own.
 */
#include "cli/ConsoleText.h"

#include "platform/ControlCharacters.h"

QString ConsoleText::escaped(const QString &text)
{
    return ControlCharacters::escaped(text);
}
