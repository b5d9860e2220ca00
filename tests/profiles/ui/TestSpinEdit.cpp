/*
 * Checks that an integer edit field holds its value within limits, both when code sets it and when
 * a user types. Qt Test calls each `_data` slot first to fill a table, then runs the slot of the
 * same name once per row, with a new field each time.
 */
#include "profiles/ui/SpinEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TestSpinEdit : public QObject
{
    Q_OBJECT

private:
    // Must run before the first newRow(), and each row must stream its two limits first, since
    // values fill columns in the order they were added.
    static void addLimits()
    {
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
    }

private slots:
    void setValueKeepsWithinLimits_data()
    {
        addLimits();
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::newRow("duration 150") << 0 << 99 << 150 << 99;
        QTest::newRow("volume 12") << 0 << 9 << 12 << 9;
        QTest::newRow("length 40") << 1 << 32 << 40 << 32;
        QTest::newRow("length 0") << 1 << 32 << 0 << 1;
        QTest::newRow("duration -3") << 0 << 99 << -3 << 0;
        QTest::newRow("inside") << 0 << 99 << 42 << 42;
    }
    void setValueKeepsWithinLimits()
    {
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(int, set);
        QFETCH(int, expected);
        SpinEdit field(minValue, maxValue);
        field.setValue(set);
        // Neither shown nor focused here, so the text has to be right straight after setValue().
        QCOMPARE(field.value(), expected);
        QCOMPARE(field.text(), QString::number(expected));
    }

    // Typed text counts at once, and the field shows its value once the
    // focus leaves it.
    void typedTextReadsAsValue_data()
    {
        addLimits();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("duration 150") << 0 << 99 << "150" << 99;
        QTest::newRow("volume 12") << 0 << 9 << "12" << 9;
        QTest::newRow("length 40") << 1 << 32 << "40" << 32;
        QTest::newRow("length -7") << 1 << 32 << "-7" << 1;
        QTest::newRow("inside") << 1 << 32 << "15" << 15;
        QTest::newRow("not a number") << 1 << 32 << "abc" << 1;
        // Text that doesn't parse as a whole gives the lower limit, not its leading 12.
        QTest::newRow("digits then letters") << 0 << 99 << "12x" << 0;
        QTest::newRow("empty") << 0 << 9 << "" << 0;
        // Too big for an int counts as unparsable and gives 0, whereas 150 parses and is cut to
        // 99.
        QTest::newRow("beyond 32 bits") << 0 << 99 << "99999999999" << 0;
        // A leading $ marks base 16: 1 * 16 + 15 = 31.
        QTest::newRow("hexadecimal") << 0 << 99 << "$1F" << 31;
    }
    void typedTextReadsAsValue()
    {
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(QString, typed);
        QFETCH(int, expected);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new SpinEdit(minValue, maxValue, &window);
        auto *other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // Differs from the expected value in every row, so a field that ignored the typing would
        // fail.
        field->setValue(minValue + 1);
        window.show();
        window.activateWindow();
        // Without an active window hasFocus() stays false and the focus change below wouldn't
        // happen.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        field->setFocus();
        QVERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        // While focus stays, the raw text remains: "150" is still shown though value() is already
        // 99.
        QCOMPARE(field->text(), typed);
        QCOMPARE(field->value(), expected);

        other->setFocus();
        QVERIFY(other->hasFocus());
        QCOMPARE(field->value(), expected);
        QCOMPARE(field->text(), QString::number(expected));
    }
};

QTEST_MAIN(TestSpinEdit)
#include "TestSpinEdit.moc"
