#pragma once

#include <QSqlError>
#include <QString>

// A first start builds the profile database under a temporary name and only
// then moves it to its own name, so that name never holds a file without its
// table, and a database that appears there meanwhile is never replaced.
struct DatabaseCreation
{
    enum Outcome {
        Created,
        // Another program put a file at the name first; it is used as found.
        FoundInPlace,
        FileNotCreated,
        NotConnected,
        TableNotCreated,
    };

    Outcome outcome;
    // Why the table could not be created.
    QSqlError error;
};

// Creates the database file at `path` with `createTableStatement` run in it.
// On any failure nothing is left behind but what stood there before.
DatabaseCreation createDatabaseFile(const QString &path, const QString &createTableStatement);

// SQLite's rollback journal of the database at `path`: there only while a
// change is under way.
QString journalPath(const QString &path);
