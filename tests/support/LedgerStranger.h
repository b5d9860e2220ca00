#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <utility>

// Another program's connection to a ledger file, through Qt SQL directly:
// it runs what this program never would (foreign tables, triggers), and
// holds locks and transactions open while the program works.
class LedgerStranger
{
public:
    explicit LedgerStranger(const QString &path, QString name = QStringLiteral("stranger"))
        : m_name(std::move(name))
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~LedgerStranger()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    LedgerStranger(const LedgerStranger &) = delete;
    LedgerStranger &operator=(const LedgerStranger &) = delete;

    bool exec(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return m_open && query.exec(sql);
    }

    // The rows of a query, one text a row, its columns joined by '|'
    // (NULL as nothing).
    QStringList rows(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        QStringList rows;
        if (!m_open || !query.exec(sql))
            return {QStringLiteral("error: ") + query.lastError().text()};
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i)
                columns.append(query.value(i).toString());
            rows.append(columns.join(u'|'));
        }
        return rows;
    }

private:
    QString m_name;
    bool m_open = false;
};
