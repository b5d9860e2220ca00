#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's file choosers. Windows call these instead of QFileDialog
// directly so that tests can answer them without a modal loop.
class FileDialogs
{
public:
    FileDialogs() = delete;

    enum class Purpose
    {
        Open, // an existing file to read
        Save, // a file to write, asking before one is replaced
    };

    using Handler = std::function<QString(QWidget *parent, Purpose purpose, const QString &title,
                                          const QString &filter, const QString &suggestedName)>;

    // The chosen file, or empty when cancelled. `filter` is a Qt name filter
    // such as "CSV files (*.csv)"; suggestedName is where a save starts.
    static QString choose(QWidget *parent, Purpose purpose, const QString &title, const QString &filter,
                          const QString &suggestedName = QString());

    // Test seam: replaces the choosers; an empty handler restores them.
    static void setHandler(Handler replacement);
};
