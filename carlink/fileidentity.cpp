#include "fileidentity.h"

#include <QFile>

std::optional<FileIdentity> identityAt(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}
