#include "cli/ConsoleReporter.h"

#include "cli/ConsoleText.h"
#include "devices/DeviceList.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <algorithm>

namespace {

// A terminal that takes no control sequences (TERM=dumb, or none named, as
// in an editor's shell buffer): the line is wiped with blanks instead of
// ESC [ K.
bool plainTerminal()
{
    const QByteArray term = qgetenv("TERM");
    return term.isEmpty() || term == "dumb";
}

} // namespace

ConsoleReporter::ConsoleReporter(DeviceList &list, bool showProgress)
    : m_list(list), m_out(stdout), m_err(stderr), m_showProgress(showProgress), m_plain(plainTerminal())
{ }

// Leaves the progress line standing and ends it, so that the next output starts on a line of its
// own.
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
    if (!m_progressShown)
        return;
    if (m_plain)
        m_err << u'\r' << QString(m_shownWidth, u' ') << u'\r' << Qt::flush;
    else
        m_err << "\r\x1b[K" << Qt::flush;
}

void ConsoleReporter::drawProgress()
{
    if (!m_showProgress || m_progress.total == 0)
        return;
    const QString line = ConsoleText::escaped(
        Wording::format(ConsoleProgress,
                        {QString::number(m_progress.done), QString::number(m_progress.total),
                         QString::number(m_progress.failed)}));
    m_err << u'\r' << line;
    // What is left of a longer line before goes: blanks over it, or the
    // terminal's erase to the end of the line.
    if (m_plain)
        m_err << QString(std::max<qsizetype>(0, m_shownWidth - line.size()), u' ');
    else
        m_err << "\x1b[K";
    m_err << Qt::flush;
    m_shownWidth = std::max(m_shownWidth, line.size());
    m_progressShown = true;
}
