#pragma once

#include <QDialog>

// A dialog of fixed size that only its buttons end. Enter presses the button
// that has the focus and nothing else, Esc does nothing, and the title bar's
// close box counts as Cancel. The record and port dialogs have no default
// button, so a stray Enter in a field must not accept half-typed input.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FixedDialog(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
