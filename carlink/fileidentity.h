#pragma once

#include <QString>

#include <optional>
#include <sys/stat.h>

// Which file a name stands for: two names of one file, hard or symbolic
// links or other spellings of its path, give the same identity.
struct FileIdentity
{
    dev_t device;
    ino_t inode;

    friend bool operator==(const FileIdentity &one, const FileIdentity &other)
    {
        return one.device == other.device && one.inode == other.inode;
    }
    friend bool operator!=(const FileIdentity &one, const FileIdentity &other) { return !(one == other); }
};

inline FileIdentity identityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

// The file at `path`, symbolic links followed; nullopt when there is none.
std::optional<FileIdentity> identityAt(const QString &path);

// The file that the name `path` itself is: a symbolic link is a file of its
// own, never another name of the file it leads to.
std::optional<FileIdentity> identityOfName(const QString &path);
