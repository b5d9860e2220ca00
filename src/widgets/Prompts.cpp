/*
 * Shows the modal boxes, or passes the request to a replacement handler when one is set. Each of
 * the four kinds of box keeps its handler in a static behind an accessor: the setter assigns
 * through the accessor's reference, and the ask or show function tests it on every call, before a
 * box is built. endModalWindows works apart from the handlers, on the window Qt reports as modal.
 */
#include "widgets/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

Prompts::QuestionHandler &questionHandler()
{
    static Prompts::QuestionHandler handler;
    return handler;
}

Prompts::ErrorHandler &errorHandler()
{
    static Prompts::ErrorHandler handler;
    return handler;
}

Prompts::ChoiceHandler &choiceHandler()
{
    static Prompts::ChoiceHandler handler;
    return handler;
}

Prompts::InformationHandler &informationHandler()
{
    static Prompts::InformationHandler handler;
    return handler;
}

} // namespace

bool Prompts::askYesNo(QWidget *parent, const QString &title, const QString &question, Default preset)
{
    if (questionHandler())
        return questionHandler()(parent, title, question);
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    // The default AutoText would render a text that looks like markup instead of showing it as
    // typed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preset == Default::Yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int Prompts::askChoice(QWidget *parent, const QString &title, const QString &question,
                       const QStringList &buttons)
{
    // With three buttons this is 2; with none it is -1, and unless a handler answers, the caller
    // gets that -1.
    const int cancel = int(buttons.size()) - 1;
    if (choiceHandler())
        return choiceHandler()(parent, title, question, buttons);
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // The way out is tested first, so a lone button gets the reject role, not the accept role.
        // Three buttons get accept, action and reject.
        const QMessageBox::ButtonRole role = i == cancel ? QMessageBox::RejectRole
            : i == 0                                     ? QMessageBox::AcceptRole
                                                         : QMessageBox::ActionRole;
        added << box.addButton(buttons.at(i), role);
    }
    if (added.isEmpty())
        return cancel;
    box.setDefaultButton(qobject_cast<QPushButton *>(added.first()));
    box.setEscapeButton(added.last());
    box.exec();
    // Looked up in `added`, since the platform may lay the buttons out in an order other than the
    // caller's. When the box ended without a click, indexOf gives -1 and the last button counts as
    // chosen.
    const auto chosen = added.indexOf(box.clickedButton());
    return chosen < 0 ? cancel : int(chosen);
}

void Prompts::showError(QWidget *parent, const QString &message)
{
    if (errorHandler()) {
        errorHandler()(parent, message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Prompts::showInformation(QWidget *parent, const QString &title, const QString &message)
{
    if (informationHandler()) {
        informationHandler()(parent, title, message);
        return;
    }
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Prompts::setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

void Prompts::setErrorHandler(ErrorHandler handler)
{
    errorHandler() = std::move(handler);
}

void Prompts::setChoiceHandler(ChoiceHandler handler)
{
    choiceHandler() = std::move(handler);
}

void Prompts::setInformationHandler(InformationHandler handler)
{
    informationHandler() = std::move(handler);
}

void Prompts::endModalWindows()
{
    // Innermost first. A window that will not go is not asked again and
    // again: the loop ends after as many rounds as there can be nested
    // windows.
    constexpr int kMaxNested = 16;
    for (int round = 0; round < kMaxNested; ++round) {
        // Asked anew in each round, because ending the innermost window uncovers the one below.
        // Three nested boxes take three rounds; the fourth finds none and returns.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}
