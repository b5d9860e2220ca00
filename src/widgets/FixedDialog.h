#pragma once

#include <QDialog>

// A dialog of fixed size, centred on the desktop, that only its buttons end.
// Enter presses the button that has the focus and nothing else, Esc does
// nothing, and the title bar's close box counts as Cancel. None of the
// program's dialogs has a default button, so a stray Enter in a field must
// not accept half-typed input.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FixedDialog(QWidget *parent = nullptr);

protected:
    // Runs each time the dialog is shown by the program (not when the window
    // system merely re-exposes it), after it has been centred.
    virtual void FormShow() { }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
