#pragma once

#include <QDialog>
#include <QMargins>

class QPushButton;

// A dialog of fixed size, centred on the desktop, that only its buttons end.
// Enter presses the button that has the focus, Esc does nothing, and the
// title bar's close box counts as Cancel; so a stray Enter in a field does
// not accept half-typed input. A dialog whose fields are read as a whole
// when it is confirmed names its buttons instead: Enter in a field then
// presses OK, and Esc Cancel, as on the desktops' other dialogs.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FixedDialog(QWidget *parent = nullptr);

    // Where the client area goes so that the whole window, frame and title bar
    // included, sits in the middle of `area`. A window larger than the area
    // keeps its top left corner (and so its title bar) inside it.
    static QPoint centredClientPosition(const QRect &frame, const QRect &client, const QRect &area);

protected:
    void setDefaultButtons(QPushButton *accept, QPushButton *cancel);

    // Runs each time the dialog is shown by the program (not when the window
    // system merely re-exposes it), after it has been centred.
    virtual void FormShow() { }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centre();
    void noteFrame();
    // The frame the window manager puts around this dialog. Before a window
    // is mapped the window system does not know its frame yet, so the last
    // frame seen around one of these dialogs stands in, or before any was
    // seen, the frame of the window that owns this one.
    [[nodiscard]] QMargins expectedFrame() const;

    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
