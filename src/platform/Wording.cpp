/*
 * Gives a message its text, from an installed lookup or from a table compiled into the program.
 * text() asks the lookup under a read lock and passes the answer through choose(), which may fall
 * back to builtIn(). The compiled table is built on first use and does not change afterwards, so
 * reading it takes no lock.
 */
#include "platform/Wording.h"

#include "platform/PlatformText.h"

#include <QReadWriteLock>

#include <array>

namespace {

enum class TextOrigin
{
    Original,
    Own,
};

struct CompiledEntry
{
    int entry;
    TextOrigin origin;
    const char *text;
};

constexpr CompiledEntry kCompiled[] = {
#include "platform/BuiltInTexts.inc"
};

struct CompiledTable
{
    std::array<QString, kTextEntryCount> texts;
    std::array<bool, kTextEntryCount> original {};
};

const CompiledTable &compiled()
{
    static const CompiledTable table = [] {
        CompiledTable made;
        for (const CompiledEntry &entry : kCompiled) {
            // at() throws for a number outside the table. A number absent from the list keeps an
            // empty text and counts as not original.
            made.texts.at(entry.entry) = QString::fromUtf8(entry.text);
            made.original.at(entry.entry) = entry.origin == TextOrigin::Original;
        }
        return made;
    }();
    return table;
}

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

QString Wording::text(int entry)
{
    const QReadLocker locker(&lock());
    if (!installed())
        return builtIn(entry);
    // The lookup runs while the read lock is held, so it must not call install(), which would wait
    // for that same lock.
    return choose(entry, installed()(entry), false);
}

QString Wording::format(int entry, const QStringList &values)
{
    return fill(text(entry), values);
}

QString Wording::fill(const QString &wording, const QStringList &values)
{
    QString result;
    result.reserve(wording.size());
    for (qsizetype i = 0; i < wording.size(); ++i) {
        const QChar c = wording.at(i);
        if (c == u'%' && i + 1 < wording.size()) {
            const int number = wording.at(i + 1).digitValue();
            // One digit is read: "%12" gives the first value followed by "2". With two values,
            // "%0" and "%3" stay as written.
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

const QString &Wording::builtIn(int entry)
{
    static const QString none;
    if (entry < 0 || entry >= kTextEntryCount)
        return none;
    return compiled().texts.at(entry);
}

bool Wording::isOriginal(int entry)
{
    return entry >= 0 && entry < kTextEntryCount && compiled().original.at(entry);
}

QString Wording::choose(int entry, const QString &fromFile, bool originalFile)
{
    if (isOriginal(entry))
        return fromFile;
    if (fromFile.isEmpty() || (originalFile && entry < kOriginalTextEntryCount))
        return builtIn(entry);
    return fromFile;
}
