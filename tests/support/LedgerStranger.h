#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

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

private:
    QString m_name;
    bool m_open = false;
};
