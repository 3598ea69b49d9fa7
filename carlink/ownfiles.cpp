#include "ownfiles.h"

#include "appfolder.h"
#include "databasecreation.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

#include <utility>

namespace {

struct OwnFile
{
    QString name;
    QString reason;
};

QList<OwnFile> ownFiles()
{
    return {
        {AppFolder::databaseName, QStringLiteral("that is the program's own profile database")},
        {journalPath(AppFolder::databaseName), QStringLiteral("that is the journal of the program's profile database")},
        {AppFolder::preferencesName, QStringLiteral("that is the program's own preferences file")},
    };
}

// Which file `path` names, links followed; nullopt when there is none. Two
// names of one file give the same identity, however they are spelt.
std::optional<std::pair<dev_t, ino_t>> identity(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// Where a save to `path` lands: the save writes through symbolic links, also
// to a file a link names that does not exist yet.
QFileInfo landing(const QString &path)
{
    QFileInfo file(path);
    // A loop of links ends the walk.
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file;
}

} // namespace

std::optional<QString> ownFileAt(const QString &path)
{
    const QFileInfo target = landing(path);
    const auto targetFile = identity(target.absoluteFilePath());
    const auto targetFolder = identity(target.absolutePath());
    const bool inAppFolder = targetFolder && targetFolder == identity(AppFolder::path());
    for (const OwnFile &own : ownFiles()) {
        if ((inAppFolder && target.fileName() == own.name)
            || (targetFile && targetFile == identity(AppFolder::filePath(own.name))))
            return own.reason;
    }
    return std::nullopt;
}
