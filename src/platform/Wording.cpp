#include "platform/Wording.h"

#include <QReadWriteLock>

namespace {

QReadWriteLock &lock()
{
    static QReadWriteLock instance;
    return instance;
}

Wording::Lookup &installed()
{
    static Wording::Lookup lookup;
    return lookup;
}

} // namespace

void Wording::install(Lookup lookup)
{
    const QWriteLocker locker(&lock());
    installed() = std::move(lookup);
}

QString Wording::text(int entry, const QString &builtIn)
{
    const QReadLocker locker(&lock());
    if (!installed())
        return builtIn;
    QString wording = installed()(entry);
    return wording.isEmpty() ? builtIn : wording;
}

QString Wording::format(int entry, const QString &builtIn, const QStringList &values)
{
    return fill(text(entry, builtIn), values);
}

QString Wording::fill(const QString &wording, const QStringList &values)
{
    QString result;
    result.reserve(wording.size());
    for (qsizetype i = 0; i < wording.size(); ++i) {
        const QChar c = wording.at(i);
        if (c == u'%' && i + 1 < wording.size()) {
            const int number = wording.at(i + 1).digitValue();
            if (number >= 1 && number <= values.size()) {
                result += values.at(number - 1);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
