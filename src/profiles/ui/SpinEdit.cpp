/*
 * Turns typed text into a number within the limits, with valueOfText as the one place that
 * decides, so that the value read and the text put back by fixup agree.
 */
#include "profiles/ui/SpinEdit.h"

#include "platform/IntegerText.h"

#include <algorithm>

SpinEdit::SpinEdit(int minValue, int maxValue, QWidget *parent) : QSpinBox(parent)
{
    setRange(minValue, maxValue);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int SpinEdit::valueOfText(const QString &text) const
{
    const auto number = IntegerText::parse(text);
    if (!number)
        return minimum();
    // With limits 1 and 64, "70" reads as 64 and "0" as 1. std::clamp needs the minimum not to
    // exceed the maximum.
    return std::clamp(*number, minimum(), maximum());
}

QValidator::State SpinEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(input);
    Q_UNUSED(pos);
    // Any text may be typed; it is read by valueOfText.
    return QValidator::Acceptable;
}

int SpinEdit::valueFromText(const QString &text) const
{
    return valueOfText(text);
}

QString SpinEdit::textFromValue(int value) const
{
    return QString::number(value);
}

void SpinEdit::fixup(QString &input) const
{
    input = textFromValue(valueOfText(input));
}
