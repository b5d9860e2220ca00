#pragma once

#include "platform/ApartReads.h"
#include "platform/Result.h"
#include "texts/TextTable.h"
#include "transfer/SendPreview.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferOrder.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// What a send would do, before it is sent: each address with the profile it
// would get, what it holds by the ledger and, under it, what changes; then
// how many clocks would get each profile. Of the sends, the one chosen in
// the window: the marked rows, the clocks that are not up to date, or the
// week plan's profiles of the day.
class SendPreviewForm : public QDialog
{
    Q_OBJECT

public:
    using Choice = TransferHost::SendChoice;
    // The order the chosen send would run, as the window makes it; its
    // error says why there is none (under its heading).
    using OrderOf = std::function<Result<TransferOrder>(Choice)>;

    explicit SendPreviewForm(TextTable texts, QWidget *parent = nullptr);

    void setPreview(const SendPreview &preview);
    // Offers the sends, each worked out from the order `orderOf` makes and
    // read apart from the window's thread, and shows the chosen one (at
    // first the marked rows). What a choice no longer chosen brings is
    // dropped.
    void preview(OrderOf orderOf);

    [[nodiscard]] QComboBox *choiceBox() const { return m_choice; }
    [[nodiscard]] QTreeWidget *clockTree() const { return m_clocks; }
    [[nodiscard]] QTableWidget *countTable() const { return m_counts; }
    [[nodiscard]] QLabel *nothingLabel() const { return m_nothing; }
    [[nodiscard]] QPushButton *closeButton() const { return m_close; }
    // Whether the chosen send's read is under way; the reads under way, of
    // it and of the choices before it.
    [[nodiscard]] bool isReading() const { return m_reading; }
    [[nodiscard]] int readsUnderWay() const { return m_reads.running(); }

private:
    void readChosen();
    void showMessage(const QString &text);

    TextTable m_texts;
    QComboBox *m_choice;
    QTreeWidget *m_clocks;
    QTableWidget *m_counts;
    QLabel *m_nothing;
    QPushButton *m_close;
    OrderOf m_orderOf;
    quint64 m_asked = 0; // the read whose preview is shown when it comes
    bool m_reading = false;
    ApartReads m_reads; // last: it goes first, stopping a read under way
};
