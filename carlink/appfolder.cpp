#include "appfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString overrideFolder;
}

QString AppFolder::path()
{
    return overrideFolder.isEmpty() ? QCoreApplication::applicationDirPath() : overrideFolder;
}

QString AppFolder::filePath(const QString &bareName)
{
    return QDir(path()).filePath(bareName);
}

void AppFolder::setOverride(const QString &folder)
{
    overrideFolder = folder;
}
