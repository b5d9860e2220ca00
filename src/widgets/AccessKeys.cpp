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
    // The keys the captions bring, each kept by the first that has it; a
    // later one with the same key loses it (its "&" goes) and is given one
    // as a caption without.
    QSet<QChar> used;
    QStringList bare = captions;
    for (QString &caption : bare) {
        const QChar key = keyOf(caption);
        if (key.isNull())
            continue;
        if (!used.contains(key)) {
            used.insert(key);
            continue;
        }
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption.at(i) == u'&' && caption.at(i + 1) == u'&') {
                ++i;
            } else if (caption.at(i) == u'&') {
                caption.remove(i, 1);
                break;
            }
        }
    }
    QStringList result;
    for (const QString &caption : std::as_const(bare)) {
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
