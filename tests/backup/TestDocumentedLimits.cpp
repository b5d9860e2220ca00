#include "platform/FolderFiles.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <map>

// The operator's manual states the size limits that restore and every reader
// hold a file to. Its numbers are quoted from the program's own limits here,
// so that a limit that changes makes the manual change with it.
class TestDocumentedLimits : public QObject
{
    Q_OBJECT

private:
    // As the manual writes a size: whole MiB or KiB, else grouped bytes.
    static QString size(qint64 bytes)
    {
        constexpr qint64 kKiB = 1024;
        constexpr qint64 kMiB = kKiB * kKiB;
        if (bytes % kMiB == 0)
            return QStringLiteral("%1 MiB").arg(bytes / kMiB);
        if (bytes % kKiB == 0 && bytes < kMiB)
            return QStringLiteral("%1 KiB").arg(bytes / kKiB);
        QLocale c = QLocale::c();
        c.setNumberOptions({});
        return c.toString(bytes) + QStringLiteral(" bytes");
    }

    using File = FolderFiles::File;

    static std::map<File, QString> limits()
    {
        std::map<File, QString> result;
        for (const FolderFiles::Member &member : FolderFiles(QStringLiteral("/p")).members()) {
            const QString shown = size(member.maxBytes);
            // One limit a file: all ten profiles share theirs.
            if (result.count(member.file) != 0 && result.at(member.file) != shown)
                return {};
            result[member.file] = shown;
        }
        return result;
    }

    static QString page(const QString &name)
    {
        QFile file(QStringLiteral(SOURCE_DIR "/docs/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The sentences wrap where the page's lines do.
        return QString::fromUtf8(file.readAll()).simplified();
    }

private slots:
    void theManualQuotesTheLimits_data()
    {
        const auto limit = limits();
        for (File file :
             {File::List, File::Profile, File::Settings, File::Texts, File::Log, File::Plan, File::Ledger})
            QVERIFY(limit.count(file) == 1);
        QVERIFY(limit.at(File::Settings) == limit.at(File::Texts));
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("restore")
            << QStringLiteral("backup.md")
            << QStringLiteral(
                   "(list %1, profile %2, settings and text table %3 each, plan %4, log %5, ledger %6;")
                   .arg(limit.at(File::List), limit.at(File::Profile), limit.at(File::Settings),
                        limit.at(File::Plan), limit.at(File::Log), limit.at(File::Ledger));
        QTest::newRow("readers")
            << QStringLiteral("device-list.md")
            << QStringLiteral("(a profile %1, an INI file %2, the log %3, `List.txt` %4 as it will be saved:")
                   .arg(limit.at(File::Profile), limit.at(File::Settings), limit.at(File::Log),
                        limit.at(File::List));
    }
    void theManualQuotesTheLimits()
    {
        QFETCH(QString, page);
        QFETCH(QString, sentence);
        QVERIFY2(TestDocumentedLimits::page(page).contains(sentence),
                 qPrintable("docs/" + page + " lacks: " + sentence));
    }
};

QTEST_GUILESS_MAIN(TestDocumentedLimits)
#include "TestDocumentedLimits.moc"
