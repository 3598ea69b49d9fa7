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
    // Why the file could not be put in place, where the user can act on it;
    // empty otherwise.
    QString reason;
};

// Creates the database file at `path` with `createTableStatement` run in it.
// On any failure nothing is left behind but what stood there before, less
// the journal of a database that is gone.
DatabaseCreation createDatabaseFile(const QString &path, const QString &createTableStatement);

// Where a file system cannot move a file without replacing another, the new
// database is linked to its name and its temporary name removed after; a
// start ended in between leaves that name as a second name of the database.
// Removes such names, its own temporary one and those of starts without the
// folder lock, and only those that are the database.
void removeSecondName(const QString &path);
