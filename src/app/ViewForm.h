#pragma once

#include "platform/Result.h"
#include "widgets/FixedDialog.h"

class QPlainTextEdit;

// The log viewer: shows the log file on request and, during a send, the
// run's reports as they come. Only its title bar's close box closes it.
class TViewForm : public FixedDialog
{
    Q_OBJECT

public:
    explicit TViewForm(QWidget *parent = nullptr);

    void setTitleText(const QString &title);

    // Replaces the memo with the whole file, one line per line of the file,
    // and makes the file's path the title. On failure nothing changes.
    Result<void> loadFile(const QString &path);

    // The progress view of a send starts empty and gets one line per report.
    void clearLines();
    void appendLine(const QString &text);
    QStringList lines() const;

    QPlainTextEdit *memo() const { return m_zapisnik; }

private:
    QPlainTextEdit *m_zapisnik;
};
