#pragma once

#include "platform/Result.h"
#include "widgets/FixedDialog.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// The log viewer: shows the log file on request and, during a send, the
// run's reports as they come. As the progress view of a send it also shows,
// above the memo, how many of the run's addresses are done and failed, and a
// Stop button. Its title bar's close box closes it, and Esc when no run is
// awaited or going on.
class TViewForm : public FixedDialog
{
    Q_OBJECT

public:
    explicit TViewForm(QWidget *parent = nullptr);

    void setTitleText(const QString &title);
    // The progress view's texts: the two counts' labels and the button.
    void setProgressTexts(const QString &doneLabel, const QString &failedLabel, const QString &stopCaption);
    const QString &doneText() const { return m_doneText; }
    const QString &failedText() const { return m_failedText; }
    QString stopCaption() const;

    // Replaces the memo with the whole file, one line per line of the file,
    // and makes the file's path the title. On failure nothing changes.
    Result<void> loadFile(const QString &path);

    // The progress view of a send starts empty and gets one line per report.
    void clearLines();
    void appendLine(const QString &text);
    QStringList lines() const;

    // Shown while the window is the progress view of a send.
    void setProgressVisible(bool visible);
    // A run is asked for: Esc leaves the view open until it has ended.
    void expectRun();
    // A run has started: counts at zero, Stop enabled until it ends.
    void runStarted();
    void setProgress(qint64 done, qint64 failed, qint64 total);
    void runFinished();

    QPlainTextEdit *memo() const { return m_zapisnik; }
    QWidget *progressPanel() const { return m_progressPanel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *doneLabel() const { return m_done; }
    QLabel *failedLabel() const { return m_failed; }
    QPushButton *stopButton() const { return m_stop; }

signals:
    // The operator pressed Stop.
    void stopRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCounts();
    bool m_runOpen = false;

    QPlainTextEdit *m_zapisnik;
    QWidget *m_progressPanel;
    QProgressBar *m_progressBar;
    QLabel *m_done;
    QLabel *m_failed;
    QPushButton *m_stop;
    QString m_doneText;
    QString m_failedText;
    qint64 m_doneCount = 0;
    qint64 m_failedCount = 0;
    qint64 m_total = 0;
};
