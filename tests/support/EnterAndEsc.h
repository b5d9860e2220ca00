#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>

#include <initializer_list>

// The keys of a dialog without a default or cancel button: Return and Enter
// press only a focused button, Esc does nothing.
namespace EnterAndEsc {

// The _data() rows: each of `focuses` with each key; only `button` accepts.
inline void addRows(std::initializer_list<const char *> focuses, const char *button)
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("accepts");
    for (const char *focus : focuses) {
        const bool accepts = QByteArray(focus) == button;
        QTest::addRow("%s, Return", focus) << QString::fromLatin1(focus) << Qt::Key_Return << accepts;
        QTest::addRow("%s, Enter", focus) << QString::fromLatin1(focus) << Qt::Key_Enter << accepts;
        QTest::addRow("%s, Esc", focus) << QString::fromLatin1(focus) << Qt::Key_Escape << false;
    }
}

// Presses the row's key on the shown dialog's control named in the row; the
// dialog closes, accepted, exactly when the row says so. The caller returns
// when QTest::currentTestFailed().
inline void press(QDialog &dialog)
{
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(bool, accepts);
    auto *target = dialog.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, key);
    QCOMPARE(dialog.isVisible(), !accepts);
    QCOMPARE(dialog.result(), accepts ? int(QDialog::Accepted) : 0);
}

} // namespace EnterAndEsc
