#pragma once

#include "widgets/FixedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The communication dialog: the clocks' TCP port as text. It only edits the
// text; the main window converts and stores it.
class TNastavForm : public FixedDialog
{
    Q_OBJECT

public:
    explicit TNastavForm(QWidget *parent = nullptr);

    // Title, the field's label and the cancel button's caption.
    void setTexts(const QString &title, const QString &portLabel, const QString &cancelCaption);

    void setPortText(const QString &text);
    QString portText() const;

    QLineEdit *portEdit() const { return m_comboBox; }
    QPushButton *okButton() const { return m_button2; }
    QPushButton *cancelButton() const { return m_button3; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_portLabel;
    QLineEdit *m_comboBox;
    QPushButton *m_button2;
    QPushButton *m_button3;
};
