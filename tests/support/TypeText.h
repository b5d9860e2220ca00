#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

// Typing as a keyboard does, letters outside Latin-1 included (QTest's own
// keyClicks takes Latin-1 only).
namespace TypeText {

inline void into(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const auto key =
            c.isLetterOrNumber() && c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), modifiers);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), modifiers);
    }
}

// F2 opens the current cell's editor, the typed text replaces what it held,
// and Tab leaves the cell. The table's window must be active. Returns false
// when the cell opens no editor.
[[nodiscard]] inline bool intoCell(QTableWidget *table, int row, int column, const QString &text)
{
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (editor == nullptr)
        return false;
    editor->selectAll();
    into(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    return true;
}

} // namespace TypeText
