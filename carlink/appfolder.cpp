/*
 * Decides the folder that the program's bare file names resolve against: the application's folder,
 * unless setOverride has stored a non-empty one, which every later path and filePath call then
 * uses.
 */
#include "appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

QString AppFolder::programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void AppFolder::setOverride(const QString &folder)
{
    overrideFolder = folder;
}
