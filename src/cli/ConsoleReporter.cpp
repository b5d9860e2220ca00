#include "cli/ConsoleReporter.h"

#include "cli/ConsoleText.h"
#include "devices/DeviceList.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

ConsoleReporter::ConsoleReporter(DeviceList &list, bool showProgress)
    : m_list(list), m_out(stdout), m_err(stderr), m_showProgress(showProgress)
{ }

ConsoleReporter::~ConsoleReporter()
{
    if (m_progressShown)
        m_err << '\n' << Qt::flush;
}

void ConsoleReporter::logLine(const QString &text)
{
    eraseProgress();
    m_out << ConsoleText::escaped(text) << Qt::endl;
    drawProgress();
}

void ConsoleReporter::statusCell(quint64 rowId, const QString &text)
{
    if (const int row = m_list.rowOfId(rowId); row >= 0)
        m_list.setStatus(row, text);
}

void ConsoleReporter::progress(const TransferProgress &progress)
{
    m_progress = progress;
    drawProgress();
}

void ConsoleReporter::alert(const QString &text)
{
    eraseProgress();
    m_err << ConsoleText::escaped(text) << Qt::endl;
    drawProgress();
}

void ConsoleReporter::eraseProgress()
{
    if (m_progressShown)
        m_err << "\r\x1b[K" << Qt::flush;
}

void ConsoleReporter::drawProgress()
{
    if (!m_showProgress || m_progress.total == 0)
        return;
    m_err << u'\r'
          << ConsoleText::escaped(
                 Wording::format(ConsoleProgress, QStringLiteral("%1 of %2 clocks done, %3 failed"),
                                 {QString::number(m_progress.done), QString::number(m_progress.total),
                                  QString::number(m_progress.failed)}))
          << "\x1b[K" << Qt::flush;
    m_progressShown = true;
}
