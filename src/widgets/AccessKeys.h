#pragma once

#include <QStringList>

// Access keys ("&" before a letter) for captions shown side by side: a menu
// bar's titles, the items of one menu. A caption that has one keeps it,
// unless an earlier caption has the same key; one without (or one that lost
// it so) gets the first of its letters (a to z, then any letter) that no
// other caption's key uses, so that Alt and the key reaches every one of
// them, and one key never stands for two. Texts from older text files carry
// none, and an operator's own file may give two captions one key.
class AccessKeys
{
public:
    AccessKeys() = delete;

    static QStringList given(const QStringList &captions);
    // The key of a caption ("&&" is a plain "&"); none: a null QChar.
    static QChar keyOf(const QString &caption);
};
