/*
 * Shows modal question and error boxes, unless a handler is installed, which then takes the box's
 * place. Each handler sits in its own function-local static, shared by its setter and the function
 * that consults it.
 */
#include "widgets/Prompts.h"

#include <QApplication>
#include <QMessageBox>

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

} // namespace

bool Prompts::askYesNo(QWidget *parent, const QString &title, const QString &question)
{
    if (questionHandler())
        return questionHandler()(parent, title, question);
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    // Left to itself, Qt would guess the format and might take a text for markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc or the close box counts as No here, so both return false.
    return box.exec() == QMessageBox::Yes;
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

void Prompts::setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

void Prompts::setErrorHandler(ErrorHandler handler)
{
    errorHandler() = std::move(handler);
}
