#include "widgets/Prompts.h"

#include <QApplication>
#include <QDialog>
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

bool Prompts::askYesNo(QWidget *parent, const QString &title, const QString &question, Default preset)
{
    if (questionHandler())
        return questionHandler()(parent, title, question);
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preset == Default::Yes ? QMessageBox::Yes : QMessageBox::No);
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

void Prompts::endModalWindows()
{
    // Innermost first. A window that will not go is not asked again and
    // again: the loop ends after as many rounds as there can be nested
    // windows.
    constexpr int kMaxNested = 16;
    for (int round = 0; round < kMaxNested; ++round) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}
