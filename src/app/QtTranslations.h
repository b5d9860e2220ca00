#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

// The texts that Qt itself draws (Yes and No in the question boxes, the
// buttons and labels of file dialogs) follow the desktop's language, as the
// program's own texts follow TikvoraText.ini.
class QtTranslations
{
public:
    QtTranslations() = delete;

    // Installs Qt's translation for `locale` (the desktop's language unless a
    // caller names another) from Qt's translations folder. Returns the
    // installed translator, owned by the application, or nullptr when Qt has
    // no translation for that language; Qt's English texts then stay.
    static QTranslator *install(QCoreApplication *application, const QLocale &locale = QLocale());
};
