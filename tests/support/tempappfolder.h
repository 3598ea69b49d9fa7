#pragma once

#include "appfolder.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// An empty temporary folder stands in for the application's folder while this
// lives, so the profile database and preferences file start from nothing.
// Given a name, the application's folder is a folder of that name in it, as
// the program's own `bin` stands in its `app`.
class TempAppFolder
{
public:
    explicit TempAppFolder(const QString &name = QString())
        : folder(name.isEmpty() ? root.path() : root.filePath(name))
    {
        if (!QDir().mkpath(folder))
            qFatal("cannot make %s", qPrintable(folder));
        AppFolder::setOverride(folder);
    }
    ~TempAppFolder() { AppFolder::setOverride(QString()); }

    QString filePath(const QString &name) const { return name.isEmpty() ? folder : folder + QLatin1Char('/') + name; }

private:
    QTemporaryDir root;
    QString folder;
};
