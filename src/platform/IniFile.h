#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// An INI file read and written the way the Windows profile-string functions
// do it, which is how the program's settings and text files have always been
// handled:
// - section and key names match without regard to case;
// - blanks around names and values are ignored;
// - a value in a matching pair of single or double quotes loses them;
// - at most kMaxValueLength characters of a value are read;
// - a missing file, section or key gives the default, silently;
// - the first of several equal sections or keys is the one read and written.
// The bytes are decoded like every other text file: a byte-order mark selects
// UTF-8 or UTF-16, no mark means the 8-bit code page.
class IniFile
{
public:
    static constexpr qsizetype kMaxValueLength = 2047;
    // The largest INI file read: room for the 200 interface texts at their
    // longest, even in UTF-16, and for comments beside them.
    static constexpr qint64 kMaxFileBytes = qint64 {1024} * 1024;

    // An empty file: every read gives its default.
    IniFile() = default;

    // A missing file is an empty one, not an error; a file that exists but
    // cannot be read, or is larger than kMaxFileBytes, gives the platform's
    // "Cannot open file" text with the reason.
    static Result<IniFile> load(const QString &path);
    // What load() makes of the file's bytes.
    static Result<IniFile> fromBytes(const QByteArray &bytes);

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;

    // The names of the sections, in file order, as written there.
    QStringList sections() const;

    // The names of the keys of a section, in file order, as written there.
    QStringList keys(const QString &section) const;

    // Every section and key in file order, each with the line it stands on
    // (counted from 1), duplicates included: for the files whose reader
    // names the line of a mistake instead of taking the first and passing
    // over the rest. Values are as readString() gives them.
    struct KeyLine
    {
        QString key;
        QString value;
        int line = 0;
    };
    struct SectionLines
    {
        QString name;
        int line = 0;
        QList<KeyLine> keys;
    };
    QList<SectionLines> layout() const;

    // Sets one key. Only the key's own line changes; every other byte of the
    // file stays as it was. A missing key is added at the end of its
    // section, a missing section at the end of the file, a missing file is
    // created (8-bit code page). New lines end with CR LF. The file is
    // replaced atomically. Fails with "Unable to write to <path>"; a file
    // larger than kMaxFileBytes is not read and not replaced, and says so.
    static Result<void> writeString(const QString &path, const QString &section, const QString &key,
                                    const QString &value);
    // Sets several keys of one section in one write, each as writeString()
    // sets it: the file is replaced once, with all of them or none.
    using KeyValues = QList<QPair<QString, QString>>;
    static Result<void> writeStrings(const QString &path, const QString &section, const KeyValues &values);
    // The bytes that writeString() puts in place of the file's `bytes` (empty
    // for a missing file).
    static Result<QByteArray> withString(const QByteArray &bytes, const QString &section, const QString &key,
                                         const QString &value);

private:
    struct Entry
    {
        QString name;
        QString value;
        int line = 0;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
        int line = 0;
    };

    const Section *findSection(const QString &name) const;

    QList<Section> m_sections;
};
