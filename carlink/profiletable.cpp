/*
 * Keeps one prepared QSqlQuery per statement in prepared, indexed by Statement. Every public
 * method goes through run, which checks the connection, prepares on first use, binds values by
 * position and executes, leaving the reason in failure when a step fails. The public method then
 * reads what it needs and calls finish so the kept query ends its record set.
 */
#include "profiletable.h"

QString ProfileTable::statementText(Statement statement)
{
    switch (statement) {
    case List:
        return QStringLiteral("SELECT name FROM carprofiles");
    case Lookup:
        return QStringLiteral("SELECT * FROM carprofiles WHERE name = ?");
    case Delete:
        return QStringLiteral("DELETE FROM carprofiles WHERE name = ?");
    case Insert:
    case StatementCount:
        break;
    }
    // Insert's text: name, cartype and byte01 to byte18, 20 columns with 20 placeholders in the
    // same order insert binds its values.
    QStringList columns{ProfileColumns::name, ProfileColumns::carType};
    for (const QString &column : ProfileColumns::registers())
        columns << column;
    QStringList placeholders;
    placeholders.fill(QStringLiteral("?"), columns.size());
    return QStringLiteral("INSERT INTO carprofiles (%1) VALUES (%2)")
        .arg(columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")));
}

ProfileTable::ProfileTable(const QSqlDatabase &database)
    : database(database)
{
}

QStringList ProfileTable::names()
{
    QStringList names;
    // A failed read returns an empty list, just as an empty table does; lastError() holds the
    // reason.
    if (!run(List, {}))
        return names;
    QSqlQuery &rows = *prepared[List];
    while (rows.next())
        names << rows.value(0).toString();
    rows.finish();
    return names;
}

std::optional<QSqlRecord> ProfileTable::lookUp(const QString &profileName)
{
    if (!run(Lookup, {profileName}))
        return std::nullopt;
    QSqlQuery &rows = *prepared[Lookup];
    // An empty QSqlRecord means no row has that name; nullopt is kept for a failing query.
    QSqlRecord row = rows.next() ? rows.record() : QSqlRecord();
    rows.finish();
    return row;
}

bool ProfileTable::insert(const QString &profileName, const ProfileValues &values)
{
    QVariantList row{profileName, values.carType};
    // The 18 registers follow name and car type as ints, in order, matching Insert's column list.
    for (std::uint8_t value : values.registers)
        row << int(value);
    const bool stored = run(Insert, row);
    if (stored)
        prepared[Insert]->finish();
    return stored;
}

bool ProfileTable::remove(const QString &profileName)
{
    const bool removed = run(Delete, {profileName});
    if (removed)
        prepared[Delete]->finish();
    return removed;
}

bool ProfileTable::run(Statement statement, const QVariantList &values)
{
    if (!database.isOpen()) {
        // Reported as a connection error without touching any kept query.
        failure = QSqlError(QStringLiteral("Database not open"), QString(), QSqlError::ConnectionError);
        return false;
    }
    std::optional<QSqlQuery> &query = prepared[statement];
    if (!query) {
        QSqlQuery fresh(database);
        fresh.setForwardOnly(true);
        if (!fresh.prepare(statementText(statement))) {
            // Not kept: the table may be readable next time.
            failure = fresh.lastError();
            return false;
        }
        // Kept even if a later exec fails; only a failed prepare leaves the slot empty.
        query = std::move(fresh);
    }
    // Positions start at 0; List binds none, Lookup and Delete one each, Insert 20.
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (!query->exec()) {
        failure = query->lastError();
        return false;
    }
    return true;
}
