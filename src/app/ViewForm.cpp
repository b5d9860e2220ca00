/*
 * Shows log lines in a read-only memo, with a panel above it for the progress of a run.
 * runStarted() zeroes the counts and enables Stop, setProgress() replaces the counts, and
 * runFinished() ends the run; the display is refreshed through showCounts(). m_runOpen tells
 * whether a run is expected or going on and decides what Escape does. The panel's visibility is
 * separate from it and is set by the caller.
 */
#include "app/ViewForm.h"

#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"
#include "widgets/PlainText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
constexpr QSize kClientSize(794, 572);
constexpr int kFontPixels = 13;
constexpr int kPanelMargin = 6;
constexpr QSize kButtonSize(75, 25);

// QProgressBar works in int while the counts are 64-bit. 3000000000 becomes 2147483647 and a
// negative count becomes 0; the labels still show the full numbers.
int barValue(qint64 count)
{
    return static_cast<int>(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}
} // namespace

// The words for the counts are kept in members of their own, because each label's text is put
// together anew from word and number.
TViewForm::TViewForm(QWidget *parent)
    : FixedDialog(parent), m_zapisnik(new QPlainTextEdit(this)), m_progressPanel(new QWidget(this)),
      m_progressBar(new QProgressBar(m_progressPanel)), m_done(new QLabel(m_progressPanel)),
      m_failed(new QLabel(m_progressPanel)), m_stop(new QPushButton(m_progressPanel)),
      m_doneText(TextTable::builtIn().entry(ProgressDoneLabel)),
      m_failedText(TextTable::builtIn().entry(ProgressFailedLabel))
{
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(TextTable::builtIn().entry(LogViewerTitle));
    m_zapisnik->setObjectName(QStringLiteral("Zapisnik"));
    m_zapisnik->setReadOnly(true);
    m_zapisnik->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar that is always there keeps the text width constant, so lines do not wrap anew
    // once the log outgrows the window.
    m_zapisnik->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this every appended line would also be recorded for undo.
    m_zapisnik->setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    m_zapisnik->setFont(font);
    // Grey like a button face: the text is there to be read, not typed.
    QPalette palette = m_zapisnik->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_zapisnik->setPalette(palette);

    // The progress panel: bar, counts and Stop, above the memo.
    m_progressPanel->setObjectName(QStringLiteral("Progress"));
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_done->setObjectName(QStringLiteral("DoneCount"));
    m_failed->setObjectName(QStringLiteral("FailedCount"));
    for (QLabel *label : {m_done, m_failed})
        label->setTextFormat(Qt::PlainText);
    m_stop->setObjectName(QStringLiteral("StopButton"));
    m_stop->setText(TextTable::builtIn().entry(StopCaption));
    m_stop->setAutoDefault(false);
    m_stop->setDefault(false);
    m_stop->setFixedSize(kButtonSize);
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // One stop per run: the button waits for the run to end.
        m_stop->setEnabled(false);
        emit stopRequested();
    });
    auto *panel = new QHBoxLayout(m_progressPanel);
    panel->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    panel->addWidget(m_progressBar, 1);
    panel->addWidget(m_done);
    panel->addWidget(m_failed);
    panel->addWidget(m_stop);
    // While hidden, the panel takes no room in the layout and the memo fills the window.
    m_progressPanel->setVisible(false);
    showCounts();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_progressPanel);
    layout->addWidget(m_zapisnik);
    setFixedSize(kClientSize);
}

// Redraws with the current counts, so the wording can change in the middle of a run.
void TViewForm::setProgressTexts(const QString &doneLabel, const QString &failedLabel,
                                 const QString &stopCaption)
{
    m_doneText = doneLabel;
    m_failedText = failedLabel;
    m_stop->setText(stopCaption);
    showCounts();
}

QString TViewForm::stopCaption() const
{
    return m_stop->text();
}

void TViewForm::setProgressVisible(bool visible)
{
    m_progressPanel->setVisible(visible);
}

// Sets the flag ahead of runStarted(), leaving counts and Stop as they are. Only runFinished()
// clears it, so that call is needed even if the expected run never starts.
void TViewForm::expectRun()
{
    m_runOpen = true;
}

void TViewForm::keyPressEvent(QKeyEvent *event)
{
    // With a run open, Escape is passed to the base class like any other key and is not turned
    // into close() here.
    if (event->key() == Qt::Key_Escape && !m_runOpen) {
        event->accept();
        close();
        return;
    }
    FixedDialog::keyPressEvent(event);
}

void TViewForm::runStarted()
{
    m_runOpen = true;
    m_doneCount = 0;
    m_failedCount = 0;
    m_total = 0;
    showCounts();
    m_stop->setEnabled(true);
}

// The numbers are totals so far, not steps to add.
void TViewForm::setProgress(qint64 done, qint64 failed, qint64 total)
{
    m_doneCount = done;
    m_failedCount = failed;
    m_total = total;
    showCounts();
}

// The counts are left standing, so the result can still be read after the run.
void TViewForm::runFinished()
{
    m_runOpen = false;
    m_stop->setEnabled(false);
}

void TViewForm::showCounts()
{
    // A range of 0 to 0 would make the bar a moving busy indicator, so the maximum is at least 1:
    // total 0 gives an empty bar. The range comes before the value because QProgressBar ignores a
    // value outside it; going from 5 of 10 to 30 of 50, the 30 would otherwise be lost.
    m_progressBar->setRange(0, std::max(1, barValue(m_total)));
    m_progressBar->setValue(barValue(m_doneCount));
    m_done->setText(QStringLiteral("%1 %2 / %3").arg(m_doneText).arg(m_doneCount).arg(m_total));
    m_failed->setText(QStringLiteral("%1 %2").arg(m_failedText).arg(m_failedCount));
}

void TViewForm::setTitleText(const QString &title)
{
    setWindowTitle(PlainText::windowTitle(title));
}

// The file is read before anything is changed, so on an error the previous text and title remain.
Result<void> TViewForm::loadFile(const QString &path)
{
    const auto lines = TransferLog::read(path);
    if (!lines)
        return lines.error();
    m_zapisnik->setPlainText(lines->join(u'\n'));
    setTitleText(path);
    return {};
}

void TViewForm::clearLines()
{
    m_zapisnik->clear();
}

void TViewForm::appendLine(const QString &text)
{
    m_zapisnik->appendPlainText(text);
}

// Gives one entry for each text block, whatever the wrapping on screen.
QStringList TViewForm::lines() const
{
    QStringList result;
    for (QTextBlock block = m_zapisnik->document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    // An empty document still has one empty block, which stands for no lines. A log of one single
    // empty line therefore reads as empty too.
    if (result.size() == 1 && result.first().isEmpty())
        return {};
    return result;
}
