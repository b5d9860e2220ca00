#include "backup/SetupFiles.h"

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

    static std::map<SetupFiles::Kind, QString> limits()
    {
        std::map<SetupFiles::Kind, QString> result;
        // The set is kept for the loop: members() is a view into it.
        const SetupFiles files = SetupFiles::inFolder(QStringLiteral("/p"));
        for (const SetupFiles::Member &member : files.members()) {
            const QString shown = size(member.maxBytes);
            // One limit a kind: all ten profiles share theirs.
            if (result.count(member.kind) != 0 && result.at(member.kind) != shown)
                return {};
            result[member.kind] = shown;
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
        using Kind = SetupFiles::Kind;
        const auto limit = limits();
        for (Kind kind : {Kind::DeviceList, Kind::Profile, Kind::Settings, Kind::Texts, Kind::Log, Kind::Plan,
                          Kind::Ledger})
            QVERIFY(limit.count(kind) == 1);
        QVERIFY(limit.at(Kind::Settings) == limit.at(Kind::Texts));
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("restore")
            << QStringLiteral("backup.md")
            << QStringLiteral(
                   "(list %1, profile %2, settings and text table %3 each, plan %4, log %5, ledger %6;")
                   .arg(limit.at(Kind::DeviceList), limit.at(Kind::Profile), limit.at(Kind::Settings),
                        limit.at(Kind::Plan), limit.at(Kind::Log), limit.at(Kind::Ledger));
        QTest::newRow("readers")
            << QStringLiteral("device-list.md")
            << QStringLiteral("(a profile %1, an INI file %2, the log %3, `List.txt` %4 as it will be saved:")
                   .arg(limit.at(Kind::Profile), limit.at(Kind::Settings), limit.at(Kind::Log),
                        limit.at(Kind::DeviceList));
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
