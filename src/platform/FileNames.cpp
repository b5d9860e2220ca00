/*
 * Scans back for the last dot but stops at either slash, so "a.b/c" only gains the extension.
 */
#include "platform/FileNames.h"

QString FileNames::changeExtension(const QString &path, const QString &extension)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\')
            break;
        if (c == u'.')
            return path.left(i) + extension;
    }
    return path + extension;
}
