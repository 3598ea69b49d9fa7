#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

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
};

// The file at `path`, symbolic links followed; nullopt when there is none.
std::optional<FileIdentity> identityAt(const QString &path);
