#include "widgets/FixedDialog.h"

#include <QKeyEvent>
#include <QMargins>
#include <QPushButton>
#include <QScreen>

namespace {

QMargins marginsBetween(const QRect &frame, const QRect &client)
{
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

bool isPlausible(const QMargins &frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
        frame.bottom() >= 0;
}

// All these dialogs carry the same decorations, so one frame seen serves all.
QMargins &lastSeenFrame()
{
    static QMargins frame;
    return frame;
}

} // namespace

FixedDialog::FixedDialog(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
}

QPoint FixedDialog::centredClientPosition(const QRect &frame, const QRect &client, const QRect &area)
{
    QRect centred(QPoint(0, 0), frame.size());
    centred.moveCenter(area.center());
    const QPoint frameTopLeft(std::max(centred.left(), area.left()), std::max(centred.top(), area.top()));
    return frameTopLeft + (client.topLeft() - frame.topLeft());
}

void FixedDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centre();
    FormShow();
}

void FixedDialog::hideEvent(QHideEvent *event)
{
    noteFrame();
    QDialog::hideEvent(event);
}

void FixedDialog::noteFrame()
{
    // While a window is being mapped the window system may report a frame
    // that is not there yet; by the time it is hidden the frame has settled.
    if (const QMargins own = marginsBetween(frameGeometry(), geometry()); isPlausible(own))
        lastSeenFrame() = own;
}

void FixedDialog::centre()
{
    const QScreen *desktop = screen();
    if (!desktop)
        return;
    const QRect client = geometry();
    const QRect frame = client.marginsAdded(expectedFrame());
    // The client area is placed, not the frame: before the first showing the
    // window system does not know the frame yet and would put the client
    // where the frame was meant to go.
    setGeometry(QRect(centredClientPosition(frame, client, desktop->availableGeometry()), client.size()));
}

QMargins FixedDialog::expectedFrame() const
{
    if (!lastSeenFrame().isNull())
        return lastSeenFrame();
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return {};
    const QMargins ownerFrame = marginsBetween(owner->frameGeometry(), owner->geometry());
    return isPlausible(ownerFrame) ? ownerFrame : QMargins();
}

void FixedDialog::setDefaultButtons(QPushButton *accept, QPushButton *cancel)
{
    m_acceptButton = accept;
    m_cancelButton = cancel;
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_cancelButton && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        else if (m_acceptButton && m_acceptButton->isEnabled())
            m_acceptButton->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
