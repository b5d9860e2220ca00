#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        QTextStream(stderr) << codec.error().message << '\n';
        return 1;
    }
    return 0;
}
