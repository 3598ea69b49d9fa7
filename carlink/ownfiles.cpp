#include "ownfiles.h"

#include "appfolder.h"
#include "fileidentity.h"

#include <QFileInfo>
#include <QList>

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
        {AppFolder::journalName, QStringLiteral("that is the journal of the program's profile database")},
        {AppFolder::preferencesName, QStringLiteral("that is the program's own preferences file")},
    };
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
    const auto targetFile = identityAt(target.absoluteFilePath());
    const auto targetFolder = identityAt(target.absolutePath());
    const bool inAppFolder = targetFolder && targetFolder == identityAt(AppFolder::path());
    for (const OwnFile &own : ownFiles()) {
        if ((inAppFolder && target.fileName() == own.name)
            || (targetFile && targetFile == identityAt(AppFolder::filePath(own.name))))
            return own.reason;
    }
    return std::nullopt;
}
