/*
 * Runs one statement and returns the first column of its first row, or an invalid QVariant when
 * opening, running or fetching fails.
 */
#include "ProgramDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QVariant QueryProgramDatabase(const QString &file, const QString &sql)
{
    const QString connection = QStringLiteral("peek");
    QVariant value;
    {
        // This scope destroys the query and the handle before removeDatabase, which expects the
        // connection to be unused.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return value;
}
