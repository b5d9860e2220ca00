#pragma once

#include <QSpinBox>

// The integer field of the profile editor and the schedule dialog. Whatever
// is typed is accepted as text; the value is read from it at once: a number
// beyond the limits reads as the nearest limit and text that is not a number
// reads as the minimum. When the field loses the focus its text is replaced
// by that value. A value set from code is kept within the limits as well.
class SpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinEdit(int minValue, int maxValue, QWidget *parent = nullptr);

    // The value the text stands for, within the limits.
    [[nodiscard]] int valueOfText(const QString &text) const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString &input) const override;
};
