#pragma once

#include "sqlitejournal.h"

#include <QString>

// Bare file names (the profile database, the preferences file) live in the
// folder that holds the application. Tests point this at a temporary folder.
namespace AppFolder {

// The program's own files there: the profile database, its journal and the
// preferences file.
inline const QString databaseName = QStringLiteral("tbvarndb");
inline const QString journalName = journalPath(databaseName);
inline const QString preferencesName = QStringLiteral("varnpref.xml");

QString path();
QString filePath(const QString &bareName);
// The running program's own file there, by its name.
QString programName();
// An empty folder goes back to the application's own folder.
void setOverride(const QString &folder);

} // namespace AppFolder
