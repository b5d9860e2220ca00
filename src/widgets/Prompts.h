#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The program's modal boxes: yes/no questions and error boxes. Windows call
// these instead of QMessageBox directly so that tests can answer a question
// or catch an error without a modal loop.
class Prompts
{
public:
    Prompts() = delete;

    using QuestionHandler =
        std::function<bool(QWidget *parent, const QString &title, const QString &question)>;
    using ErrorHandler = std::function<void(QWidget *parent, const QString &message)>;
    using ChoiceHandler = std::function<int(QWidget *parent, const QString &title, const QString &question,
                                            const QStringList &buttons)>;
    using InformationHandler =
        std::function<void(QWidget *parent, const QString &title, const QString &message)>;

    // The button that Enter presses.
    enum class Default
    {
        Yes,
        No, // for a question whose Yes loses something
    };

    // Yes/No with the question icon; true for Yes. Texts are shown whole and
    // as plain text, whatever their length.
    static bool askYesNo(QWidget *parent, const QString &title, const QString &question,
                         Default preset = Default::Yes);

    // A question with buttons of its own, the first the default; returns
    // the index of the one chosen. The last button is the way out: Esc and
    // the close box choose it, so nothing happens that the operator did not
    // choose.
    static int askChoice(QWidget *parent, const QString &title, const QString &question,
                         const QStringList &buttons);

    // The error box with the program's title, an error icon and OK.
    static void showError(QWidget *parent, const QString &message);

    // A box with the information icon and OK, for what the operator must be
    // able to read in full (where a file went), unlike the status bar.
    static void showInformation(QWidget *parent, const QString &title, const QString &message);

    // Ends every modal window that is open (dialogs, boxes, file choosers)
    // as cancelled, innermost first, as their close boxes would: for a
    // termination signal, which must end the program whatever it shows.
    static void endModalWindows();

    // Test seams: replace the boxes; an empty handler restores them.
    static void setQuestionHandler(QuestionHandler handler);
    static void setErrorHandler(ErrorHandler handler);
    static void setChoiceHandler(ChoiceHandler handler);
    static void setInformationHandler(InformationHandler handler);
};
