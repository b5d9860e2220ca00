#include "widgets/PlainText.h"

#include <QRegularExpression>
#include <QTextDocument>

QString PlainText::toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped inside an explicit rich-text paragraph, the markup shows as typed.
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QString PlainText::windowTitle(const QString &text)
{
    // Qt removes a lone "[*]" (the modified-document marker) and shows "[*]"
    // for a doubled one.
    QString title = text;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

QString PlainText::commandName(const QString &caption)
{
    QString name = withoutAccessKey(caption).trimmed();
    name.remove(QRegularExpression(QStringLiteral("(\\.\\.\\.|\u2026)$")));
    return name.trimmed();
}

QString PlainText::withoutAccessKey(const QString &caption)
{
    QString title = caption;
    title.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return title;
}
