#pragma once

#include "devices/DeviceRecord.h"
#include "ledger/LedgerAttempt.h"
#include "platform/ApartReads.h"
#include "platform/FolderFiles.h"
#include "platform/Result.h"
#include "texts/TextTable.h"
#include "transfer/ClockStates.h"
#include "transfer/SendPreview.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// The history window of one row of the device list: its addresses (a range
// has one per clock) with their states, and the attempts of the chosen
// address, newest first, which can be exported to a CSV file. It reads the
// ledger only, so it can stay open during a run; what it shows is the
// ledger as the window opened or the address was chosen. It reads apart
// from its thread (ApartReads): while another program holds the ledger, the
// window opens at once and says that it reads.
class HistoryForm : public QDialog
{
    Q_OBJECT

public:
    HistoryForm(TextTable texts, FolderFiles files, QWidget *parent = nullptr);
    ~HistoryForm() override;
    HistoryForm(const HistoryForm &) = delete;
    HistoryForm &operator=(const HistoryForm &) = delete;

    // Starts reading the row's addresses with their states; they show when
    // the read ends, with the attempts of the first, or why the ledger
    // cannot be read.
    void load(const DeviceRecord &record);
    // Whether a read of the ledger is under way.
    [[nodiscard]] bool isReading() const { return m_reads.running() > 0; }

    [[nodiscard]] QTableWidget *addressTable() const { return m_addresses; }
    [[nodiscard]] QTableWidget *attemptTable() const { return m_attempts; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QPushButton *closeButton() const { return m_close; }
    // Shown instead of attempts for an address that has none, while they
    // are read, or why they cannot be.
    [[nodiscard]] QLabel *noAttemptsLabel() const { return m_noAttempts; }
    // Under the attempts: what a send would give the chosen one and what
    // that changes; empty until it has been worked out.
    [[nodiscard]] QLabel *previewLabel() const { return m_wouldGet; }
    // The address whose attempts are shown; empty when there is none.
    [[nodiscard]] QString chosenAddress() const;

    // Asks for a file and writes the chosen address's attempts to it:
    // UTF-8 CSV with the same header as `tikvora-cli history --format csv`.
    void exportChosen();

private:
    void showStates(const Result<QList<AddressState>> &states);
    // Clears the attempts and reads those of the chosen address.
    void chooseAddress(int addressRow);
    // Reads the chosen address's attempts, unless a read is under way: then
    // it follows when that one ends.
    void readAttempts();
    void showAttempts(const QString &address, const Result<QList<LedgerAttempt>> &attempts);
    // In place of the attempts: `text`, and nothing to export.
    void showInstead(const QString &text);
    void showPreview();
    // Each table's columns as wide as what they show, the address pane as
    // wide as its columns, and the window as wide as both need (within the
    // screen), so that nothing is cut at any size the window starts at.
    void fitColumns();
    [[nodiscard]] QString kindWord(LedgerAttempt::Kind kind) const;
    [[nodiscard]] QString resultText(const LedgerAttempt &attempt) const;

    TextTable m_texts;
    FolderFiles m_files;
    QList<AddressState> m_states;
    // The address whose attempts are being read.
    std::optional<QString> m_attemptsOf;
    QList<LedgerAttempt> m_shown;
    SendPreview m_preview;
    QLabel *m_caption;
    QTableWidget *m_addresses;
    QTableWidget *m_attempts;
    QLabel *m_noAttempts;
    QLabel *m_wouldGet;
    QPushButton *m_export;
    QPushButton *m_close;
    ApartReads m_reads; // last: it goes first, stopping a read under way
};
