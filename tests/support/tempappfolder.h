#pragma once

#include "appfolder.h"

#include <QString>
#include <QTemporaryDir>

// An empty temporary folder stands in for the application's folder while this
// lives, so the profile database and preferences file start from nothing.
class TempAppFolder
{
public:
    TempAppFolder() { AppFolder::setOverride(folder.path()); }
    ~TempAppFolder() { AppFolder::setOverride(QString()); }

    QString filePath(const QString &name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
};
