/*
 * Checks a save target against the program's own files, each listed with the reason shown to the
 * user. An own file matches in either of two ways: by name, when the target's folder is the
 * application folder, or by device and inode, when the target already exists. The first own file
 * that matches gives the reason returned.
 */
#include "ownfiles.h"

#include "appfolder.h"
#include "fileidentity.h"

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
        {AppFolder::programName(), QStringLiteral("that is the program itself")},
        {AppFolder::databaseName, QStringLiteral("that is the program's own profile database")},
        {AppFolder::journalName, QStringLiteral("that is the journal of the program's profile database")},
        {AppFolder::preferencesName, QStringLiteral("that is the program's own preferences file")},
    };
}

} // namespace

std::optional<QString> ownFileAt(const QString &target)
{
    // The folder and the name as written: QFileInfo's absolute paths drop
    // "link/.." as text, while the kernel follows the link first.
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    // "dir/x" gives folder "dir/" and name "x", "/x" gives "/" and "x", and a bare "x" gives ".",
    // the working folder.
    const QString folder = slash < 0 ? QStringLiteral(".") : target.left(slash + 1);
    const QString name = target.mid(slash + 1);
    const auto targetFile = identityAt(target);
    const auto targetFolder = identityAt(folder);
    // Guarded by targetFolder because two missing folders would compare equal as nullopt;
    // targetFile guards the identity test below for the same reason.
    const bool inAppFolder = targetFolder && targetFolder == identityAt(AppFolder::path());
    for (const OwnFile &own : ownFiles()) {
        if ((inAppFolder && name == own.name)
            || (targetFile && targetFile == identityAt(AppFolder::filePath(own.name))))
            return own.reason;
    }
    return std::nullopt;
}
