#pragma once

#include "transfer/TransferOrder.h"
#include "transfer/TransferSummary.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DeviceList;
class TextTable;
class TransferLink;

// The transfer thread's counterpart on the main thread. It holds the send
// request, takes the order of a run from the device list when the thread
// asks for it, and carries the thread's reports to the list and, through its
// signals, to the windows. All of it runs on the main thread; the thread
// reaches it only through the link, by queued calls.
class TransferHost : public QObject
{
    Q_OBJECT

public:
    // list and texts belong to the main window and must outlive the host.
    TransferHost(DeviceList &list, const TextTable &texts, QString folder, QString logPath,
                 QObject *parent = nullptr);
    ~TransferHost() override;

    [[nodiscard]] std::shared_ptr<TransferLink> link() const { return m_link; }

    // The send action. During a run it asks for exactly one run more, however
    // often it is called.
    void requestSend() { m_sendRequested = true; }
    [[nodiscard]] bool sendRequested() const { return m_sendRequested; }

    // The port setting (its low 16 bits are used); read at every connection.
    void setPort(qint32 port);

    // The hand-off: clears the send request and, when it was set, gives the
    // order of a run, the marked rows taken from the list right now.
    std::optional<TransferOrder> takeOrder();

    // Reports of the thread, delivered in order.
    void deliverRunStarted();
    void deliverLogLine(const QString &text);
    // Writes the status cell of the row that holds the clock now; a clock
    // whose row was removed meanwhile gets nothing.
    void deliverStatus(quint64 rowId, const QString &text);
    void deliverRunFinished(const TransferSummary &summary);

signals:
    void runStarted();
    // A report text, as the log viewer shows it.
    void logLine(const QString &text);
    // The status cell of list row `row` now holds `text`.
    void statusChanged(int row, const QString &text);
    void runFinished(int attempts, int failures);

private:
    DeviceList &m_list;
    const TextTable &m_texts;
    QString m_folder;
    QString m_logPath;
    bool m_sendRequested = false;
    std::shared_ptr<TransferLink> m_link;
};
