#pragma once

#include <QString>

// SQLite's rollback journal of the database at `databasePath`: there only
// while a change is under way.
inline QString journalPath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-journal");
}
