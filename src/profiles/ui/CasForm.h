#pragma once

#include "widgets/FixedDialog.h"

#include <QTime>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinEdit;
class TextTable;

// The schedule entry dialog: the time of one schedule row, whether it is a
// break and the break's length. Created once and reused; the break check box
// and the length stay as the operator last left them, so several breaks can
// be entered by changing only the time. OK accepts; the close box is the
// cancel. Enter and Esc do not close it.
class TCasForm : public FixedDialog
{
    Q_OBJECT

public:
    static constexpr int kMinLength = 1;
    static constexpr int kMaxLength = 32;
    static constexpr int kInitialLength = 10;
    static constexpr const char *kTimeFormat = "HH:mm";

    explicit TCasForm(QWidget *parent = nullptr);

    // Caption and labels from the text table.
    void applyTexts(const TextTable &texts);
    // The caption as written, like every dialog's (see PlainText).
    void setTitle(const QString &title);

    // What the profile editor sets before showing the dialog and reads after
    // OK. An invalid time (an empty slot) leaves the field empty, and OK
    // waits until a whole time is typed.
    void setTime(const QTime &time);
    [[nodiscard]] QTime time() const;
    [[nodiscard]] bool isBreak() const;
    [[nodiscard]] int breakLength() const;

public slots:
    // The length can be entered only for a break.
    void CheckBoxClick();

protected:
    void FormShow() override;

private:
    QLabel *m_label1;
    QLineEdit *m_vlozCas;
    QPushButton *m_button1;
    QLabel *m_label2;
    SpinEdit *m_vlozDlzka;
    QCheckBox *m_checkBox;
};
