#pragma once

#include "texts/TextTable.h"
#include "transfer/SendPreview.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// What a send would do, before it is sent: each address with the profile it
// would get, what it holds by the ledger and, under it, what changes; then
// how many clocks would get each profile.
class SendPreviewForm : public QDialog
{
    Q_OBJECT

public:
    explicit SendPreviewForm(TextTable texts, QWidget *parent = nullptr);

    void setPreview(const SendPreview &preview);

    [[nodiscard]] QTreeWidget *clockTree() const { return m_clocks; }
    [[nodiscard]] QTableWidget *countTable() const { return m_counts; }
    [[nodiscard]] QLabel *nothingLabel() const { return m_nothing; }
    [[nodiscard]] QPushButton *closeButton() const { return m_close; }

private:
    TextTable m_texts;
    QTreeWidget *m_clocks;
    QTableWidget *m_counts;
    QLabel *m_nothing;
    QPushButton *m_close;
};
