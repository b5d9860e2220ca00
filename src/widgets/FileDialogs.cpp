/*
 * Asks an installed handler for the file name when there is one, and Qt's own open or save dialog
 * otherwise; choose and setHandler share that handler through one function-local static.
 */
#include "widgets/FileDialogs.h"

#include <QFileDialog>

namespace {

FileDialogs::Handler &handler()
{
    static FileDialogs::Handler instance;
    return instance;
}

} // namespace

QString FileDialogs::choose(QWidget *parent, Purpose purpose, const QString &title, const QString &filter,
                            const QString &suggestedName)
{
    if (handler())
        return handler()(parent, purpose, title, filter, suggestedName);
    if (purpose == Purpose::Open)
        return QFileDialog::getOpenFileName(parent, title, suggestedName, filter);
    return QFileDialog::getSaveFileName(parent, title, suggestedName, filter);
}

void FileDialogs::setHandler(Handler replacement)
{
    handler() = std::move(replacement);
}
