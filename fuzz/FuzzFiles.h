#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// For the readers that take a file rather than bytes: one scratch folder for
// the run, emptied before each input, so that nothing one input left (a
// database's journal) reaches the next.
class FuzzFolder
{
public:
    static FuzzFolder &instance()
    {
        static FuzzFolder folder;
        return folder;
    }

    // The bytes as the file `name`, alone in the folder.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QDir dir(m_dir.path());
        for (const QString &left : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(left);
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private:
    FuzzFolder() = default;
    QTemporaryDir m_dir;
};

// The readers that use Qt's plugins (SQL drivers) or queued calls need an
// application object; the fuzzer has no main of its own to make one.
inline void fuzzApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv); // NOLINT: lives for the whole run
}
