/*
 * Checks the ANSI code page and exits with 1 after an error box, otherwise with 0.
 */
#include "platform/TextCodec.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        QMessageBox::critical(nullptr, QStringLiteral("Tikvora"), codec.error().message);
        return 1;
    }
    return 0;
}
