#pragma once

#include "widgets/FixedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The communication dialog: the clocks' TCP port and, under it, how many
// clocks a send serves at once, both as text. It only edits the texts; the
// main window converts and stores them.
class TNastavForm : public FixedDialog
{
    Q_OBJECT

public:
    explicit TNastavForm(QWidget *parent = nullptr);

    // Title, the field's label and the cancel button's caption.
    void setTexts(const QString &title, const QString &portLabel, const QString &cancelCaption);

    void setConnectionsLabel(const QString &label);
    QString connectionsLabel() const;

    void setPortText(const QString &text);
    QString portText() const;
    void setConnectionsText(const QString &text);
    QString connectionsText() const;

    QLineEdit *portEdit() const { return m_comboBox; }
    QLineEdit *connectionsEdit() const { return m_connections; }
    QPushButton *okButton() const { return m_button2; }
    QPushButton *cancelButton() const { return m_button3; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_portLabel;
    QLineEdit *m_comboBox;
    QLabel *m_connectionsLabel;
    QLineEdit *m_connections;
    QPushButton *m_button2;
    QPushButton *m_button3;
};
