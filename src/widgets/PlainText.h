#pragma once

#include <QString>

// Texts from the program's files are shown as they are written. Some Qt
// places read markup into a text (tooltips take it for rich text, window
// titles drop "[*]"); these helpers make such a text come out literally.
class PlainText
{
public:
    PlainText() = delete;

    // For QWidget::setToolTip and QAction::setToolTip.
    static QString toolTip(const QString &text);
    // For QWidget::setWindowTitle.
    static QString windowTitle(const QString &text);
    // An action's or a button's caption as a title: without the "&" that
    // marks its access key ("&&" stays a "&").
    static QString withoutAccessKey(const QString &caption);
    // A command's caption as a sentence names it: also without the "..."
    // (or "…") that says it asks for more.
    static QString commandName(const QString &caption);
};
