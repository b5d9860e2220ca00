#include "widgets/AccessKeys.h"

#include <QSet>

QChar AccessKeys::keyOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

QStringList AccessKeys::given(const QStringList &captions)
{
    QSet<QChar> used;
    for (const QString &caption : captions) {
        if (const QChar key = keyOf(caption); !key.isNull())
            used.insert(key);
    }
    QStringList result;
    for (const QString &caption : captions) {
        if (caption.isEmpty() || !keyOf(caption).isNull()) {
            result << caption;
            continue;
        }
        qsizetype chosen = -1;
        // Plain letters first, which every keyboard layout reaches.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (qsizetype i = 0; i < caption.size(); ++i) {
                const QChar c = caption.at(i);
                const bool plain = c.toLower() >= u'a' && c.toLower() <= u'z';
                if ((pass == 0 ? plain : c.isLetterOrNumber()) && c != u'&' && !used.contains(c.toLower())) {
                    chosen = i;
                    break;
                }
            }
        }
        QString with = caption;
        if (chosen >= 0) {
            used.insert(caption.at(chosen).toLower());
            with.insert(chosen, u'&');
        }
        result << with;
    }
    return result;
}
