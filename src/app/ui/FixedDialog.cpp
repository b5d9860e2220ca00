/*
 * Sets up a modal dialog and filters its keys before QDialog sees them, so Esc cannot reject it.
 */
#include "app/ui/FixedDialog.h"

#include <QKeyEvent>
#include <QPushButton>

FixedDialog::FixedDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the focus in a field the cast gives null, and Enter is swallowed.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
