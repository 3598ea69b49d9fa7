#pragma once

#include "profilerecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

// The statements on the profile table. Each is prepared at its first use and
// then kept: with thousands of profiles stored, preparing a statement costs
// more than running it. Every record set is closed before a call returns, and
// nothing here begins or ends a transaction.
class ProfileTable
{
public:
    explicit ProfileTable(const QSqlDatabase &database);

    // The stored names in the order the database returns them; empty when
    // the table cannot be read.
    QStringList names();
    // All columns of the row with this name; an empty record when there is
    // no such row, nullopt when the lookup itself fails.
    std::optional<QSqlRecord> lookUp(const QString &profileName);
    // These two report a failure with its reason in lastError().
    bool insert(const QString &profileName, const ProfileValues &values);
    bool remove(const QString &profileName);

    QSqlError lastError() const { return failure; }

private:
    enum Statement { List, Lookup, Delete, Insert, StatementCount };

    static QString statementText(Statement statement);
    // Binds the values in order and runs the statement.
    bool run(Statement statement, const QVariantList &values);

    QSqlDatabase database;
    std::array<std::optional<QSqlQuery>, StatementCount> prepared;
    QSqlError failure;
};
