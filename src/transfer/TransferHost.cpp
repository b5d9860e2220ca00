#include "transfer/TransferHost.h"

#include "devices/DeviceList.h"
#include "texts/TextTable.h"
#include "transfer/TransferLink.h"

TransferHost::TransferHost(DeviceList &list, const TextTable &texts, QString folder, QString logPath,
                           QObject *parent)
    : QObject(parent), m_list(list), m_texts(texts), m_folder(std::move(folder)),
      m_logPath(std::move(logPath)), m_link(std::make_shared<TransferLink>(this, this))
{ }

TransferHost::~TransferHost()
{
    m_link->detach();
}

void TransferHost::setPort(qint32 port)
{
    m_link->setPort(port);
}

std::optional<TransferOrder> TransferHost::takeOrder()
{
    if (!m_sendRequested)
        return std::nullopt;
    m_sendRequested = false;
    return TransferOrder {m_list.markedSnapshot(), m_texts, m_folder, m_logPath};
}

void TransferHost::deliverRunStarted()
{
    emit runStarted();
}

void TransferHost::deliverLogLine(const QString &text)
{
    emit logLine(text);
}

void TransferHost::deliverStatus(quint64 rowId, const QString &text)
{
    const int row = m_list.rowOfId(rowId);
    if (row < 0)
        return;
    m_list.setCell(DeviceList::StatusColumn, row, text);
    emit statusChanged(row, text);
}

void TransferHost::deliverRunFinished(const TransferSummary &summary)
{
    emit runFinished(summary.attempts, summary.failures);
}
