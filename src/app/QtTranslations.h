#pragma once

#include <QLocale>

class QCoreApplication;

// The texts that Qt itself draws (Yes and No in the question boxes, the
// buttons and labels of file dialogs) follow the desktop's language, as the
// program's own texts follow TikvoraText.ini.
class QtTranslations
{
public:
    QtTranslations() = delete;

    // Installs Qt's translation for `locale` (the desktop's language unless a
    // caller names another) from Qt's translations folder. Returns false when
    // there is none for that language; Qt's English texts then stay.
    static bool install(QCoreApplication *application, const QLocale &locale = QLocale());
};
