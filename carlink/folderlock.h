#pragma once

#include <QString>

// An exclusive lock on a folder, held while this lives, so that starts of the
// program that change the same folder take turns. The kernel lets go when the
// process ends, however it ends. A folder that cannot be opened for reading
// (mode 0333, say) or locked is not locked: the holder must then leave alone
// any file another start may be working on.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isHeld() const { return descriptor >= 0; }

private:
    int descriptor;
};
