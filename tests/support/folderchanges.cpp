/*
 * Wraps the C library's open, write, truncate, sync, unlink, rename and link calls so that a test
 * can watch one folder, named by FOLDER_CHANGES_WATCH. Each wrapper logs a change to a path under
 * that folder to standard error with a running number, then passes the call on to the real
 * function. When FOLDER_CHANGES_STOP_AT names a change number, the process is killed or stopped
 * just before that change. FOLDER_CHANGES_REFUSE can make a few calls fail with a chosen errno.
 * Calls made by descriptor are mapped back to a path through /proc/self/fd.
 */
#include "folderchanges.h"

#include "interposing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read on first use: the program may touch files before this library's
// statics would be set up.
const std::string &watchedFolder()
{
    // The trailing slash makes the prefix test in isWatched match only entries inside the folder,
    // so a sibling such as "/a/bc" does not match a watched "/a/b". When the variable is unset the
    // string stays empty, and every check below then does nothing.
    static const std::string folder = [] {
        const char *value = std::getenv("FOLDER_CHANGES_WATCH");
        return value ? std::string(value) + '/' : std::string();
    }();
    return folder;
}

// Whether the file system or the folder is set to refuse `what`.
bool refuses(const char *what)
{
    const char *refused = std::getenv("FOLDER_CHANGES_REFUSE");
    if (!refused)
        return false;
    const std::size_t length = std::strlen(what);
    // Only whole comma-separated items count. For example, with "unlock,lock" and what = "lock",
    // the first hit at offset 2 follows 'n' and is skipped; the next hit, at offset 7, follows ','
    // and ends at '\0', so the result is true.
    for (const char *at = std::strstr(refused, what); at; at = std::strstr(at + 1, what)) {
        const bool starts = at == refused || at[-1] == ',';
        const bool ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends)
            return true;
    }
    return false;
}

// Sets errno and gives the result of a refused call.
int refusal(int error)
{
    errno = error;
    return -1;
}

bool isWatchedFolder(const char *path)
{
    // Matches the folder itself, given without a trailing slash, which isWatched does not count.
    return path && !watchedFolder().empty()
           && std::string(path) + '/' == watchedFolder();
}

bool isWatched(const char *path)
{
    return path && !watchedFolder().empty() && std::strncmp(path, watchedFolder().c_str(), watchedFolder().size()) == 0;
}

std::string descriptorPath(int descriptor)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    // readlink does not add a terminator, so its length is used. A closed or unknown descriptor
    // gives an empty path, and isWatched rejects that.
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, std::size_t(length)) : std::string();
}

void writeLog(const char *text, std::size_t length)
{
    // Goes to the real write, so the log line never passes through the wrapped write and changeAt
    // below.
    static const auto systemWrite = systemCall<ssize_t (*)(int, const void *, size_t)>("write");
    systemWrite(STDERR_FILENO, text, length);
}

// Counts a change to a watched path; stops the process before the chosen one.
void change(const char *call, const char *path)
{
    if (!isWatched(path))
        return;
    // One counter for all threads, starting at 1. The change is counted before the real call runs,
    // so stopping at number N leaves change N undone.
    static std::atomic<long> changes{0};
    const long number = ++changes;
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "folder change %ld: %s %s\n", number, call, path);
    // snprintf returns the length it wanted to write, so this is clamped to what fits when a long
    // path is cut short.
    writeLog(line, std::size_t(std::min<int>(length, sizeof line - 1)));

    const char *stopAt = std::getenv("FOLDER_CHANGES_STOP_AT");
    if (!stopAt || std::atol(stopAt) != number)
        return;
    const char *signalName = std::getenv("FOLDER_CHANGES_SIGNAL");
    // SIGSTOP leaves the process suspended so it can be looked at; any other value, or none, kills
    // it.
    raise(signalName && std::strcmp(signalName, "STOP") == 0 ? SIGSTOP : SIGKILL);
}

void changeAt(const char *call, int descriptor)
{
    // Skips the /proc lookup entirely when nothing is watched.
    if (!watchedFolder().empty())
        change(call, descriptorPath(descriptor).c_str());
}

using OpenCall = int (*)(const char *, int, ...);

int openAndCount(OpenCall systemOpen, const char *path, int flags, mode_t mode)
{
    // A refused "lock" makes opening the watched folder as a directory fail with EACCES.
    if ((flags & O_DIRECTORY) && isWatchedFolder(path) && refuses("lock"))
        return refusal(EACCES);
    // Only opens that can create or alter a file are counted; read-only opens pass through
    // uncounted.
    if (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC))
        change("open", path);
    return systemOpen(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    static const auto systemOpen = systemCall<OpenCall>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = openModeArgument(flags, arguments);
    va_end(arguments);
    return openAndCount(systemOpen, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    static const auto systemOpen = systemCall<OpenCall>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = openModeArgument(flags, arguments);
    va_end(arguments);
    return openAndCount(systemOpen, path, flags, mode);
}

ssize_t write(int descriptor, const void *bytes, size_t count)
{
    static const auto systemWrite = systemCall<ssize_t (*)(int, const void *, size_t)>("write");
    changeAt("write", descriptor);
    return systemWrite(descriptor, bytes, count);
}

ssize_t pwrite64(int descriptor, const void *bytes, size_t count, off64_t offset)
{
    static const auto systemWrite = systemCall<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    changeAt("pwrite", descriptor);
    return systemWrite(descriptor, bytes, count, offset);
}

int ftruncate64(int descriptor, off64_t length)
{
    static const auto systemTruncate = systemCall<int (*)(int, off64_t)>("ftruncate64");
    changeAt("ftruncate", descriptor);
    return systemTruncate(descriptor, length);
}

int fsync(int descriptor)
{
    static const auto systemSync = systemCall<int (*)(int)>("fsync");
    changeAt("fsync", descriptor);
    return systemSync(descriptor);
}

int fdatasync(int descriptor)
{
    static const auto systemSync = systemCall<int (*)(int)>("fdatasync");
    changeAt("fdatasync", descriptor);
    return systemSync(descriptor);
}

int unlink(const char *path)
{
    static const auto systemUnlink = systemCall<int (*)(const char *)>("unlink");
    change("unlink", path);
    return systemUnlink(path);
}

int rename(const char *from, const char *to)
{
    static const auto systemRename = systemCall<int (*)(const char *, const char *)>("rename");
    // Only the destination is checked, so a rename out of the folder to a path outside it is not
    // counted.
    change("rename", to);
    return systemRename(from, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    static const auto systemRename = systemCall<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    // The change is counted even when the call is then refused. ENOSYS reports the call as
    // missing, and EINVAL reports the flag as unsupported.
    change("rename", to);
    if (isWatched(to) && refuses("renameat2"))
        return refusal(ENOSYS);
    if ((flags & RENAME_NOREPLACE) && isWatched(to) && refuses("noreplace"))
        return refusal(EINVAL);
    return systemRename(fromFolder, from, toFolder, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto systemLink = systemCall<int (*)(const char *, const char *)>("link");
    change("link", to);
    if (isWatched(to) && refuses("link"))
        return refusal(EPERM);
    return systemLink(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static const auto systemLink = systemCall<int (*)(int, const char *, int, const char *, int)>("linkat");
    // The destination is compared as a plain string, so a path relative to toFolder matches only
    // if it starts with the watched folder's path.
    change("link", to);
    if (isWatched(to) && refuses("link"))
        return refusal(EPERM);
    return systemLink(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
