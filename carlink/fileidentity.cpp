/*
 * Looks a path up with stat, which follows symbolic links, or lstat, which does not, and keeps
 * only device and inode; any failing lookup gives nullopt.
 */
#include "fileidentity.h"

#include <QFile>

std::optional<FileIdentity> identityAt(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

std::optional<FileIdentity> identityOfName(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}
