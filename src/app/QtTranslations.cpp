#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Qt 5 moved the texts of the standard buttons (Yes, No, Open, Cancel ...)
// from the context QDialogButtonBox to QPlatformTheme. Translations that were
// not brought up to date since, the Slovak one among them, hold them only
// under the old context; a question box would then show English buttons.
class QtTranslation : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
        return text;
    }
};

} // namespace

QTranslator *QtTranslations::install(QCoreApplication *application, const QLocale &locale)
{
    auto translator = std::make_unique<QtTranslation>();
    // Tries the locale's languages in turn, such as qtbase_sk_SK, then qtbase_sk.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    translator->setParent(application);
    return translator.release();
}
