/*
 * Wraps open, open64, stat, stat64 and readlink. Each passes the call on, then checks whether its
 * path equals the name awaited since swapAfterLookUp. If it does, that name is exchanged with the
 * other through renameat2 with RENAME_EXCHANGE before the call returns. The awaited name is
 * cleared after that one attempt, so one registration swaps at most once, and nameSwapped reports
 * whether the exchange succeeded.
 */
#include "nameswap.h"

#include "interposing.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Swap
{
    std::mutex lock;
    std::string name;
    std::string other;
    bool done = false;
};

// Built on first use: the program may open files before this library's
// statics would be set up.
Swap &swap()
{
    static Swap instance;
    return instance;
}

// Exchanges the names once `path` is the one awaited, and keeps the errno
// of the call that looked it up.
void afterLookUp(const char *path)
{
    // The exchange and any perror may set errno; restoring it afterwards leaves the caller seeing
    // the errno of its own lookup.
    const int error = errno;
    {
        const std::lock_guard<std::mutex> guard(swap().lock);
        // The match is an exact string comparison, so "dir/../a" never matches "a". An empty name
        // means nothing is awaited. Clearing the name even on failure stops a later lookup of the
        // same path from swapping the names back.
        if (path && !swap().name.empty() && swap().name == path) {
            swap().done = renameat2(AT_FDCWD, swap().name.c_str(), AT_FDCWD, swap().other.c_str(),
                                    RENAME_EXCHANGE) == 0;
            if (!swap().done)
                std::perror("nameswap: cannot exchange the names");
            swap().name.clear();
        }
    }
    errno = error;
}

using OpenCall = int (*)(const char *, int, ...);

int openAndSwap(OpenCall systemOpen, const char *path, int flags, va_list arguments)
{
    // The mode must be taken from the va_list here, while the caller still holds it open, because
    // the system open is itself variadic and is handed the mode as a plain argument.
    const mode_t mode = openModeArgument(flags, arguments);
    const int result = systemOpen(path, flags, mode);
    afterLookUp(path);
    return result;
}

template <typename Status>
int statAndSwap(int (*systemStat)(const char *, Status *), const char *path, Status *status)
{
    const int result = systemStat(path, status);
    afterLookUp(path);
    return result;
}

} // namespace

void swapAfterLookUp(const char *name, const char *other)
{
    const std::lock_guard<std::mutex> guard(swap().lock);
    swap().name = name;
    swap().other = other;
    swap().done = false;
}

bool nameSwapped()
{
    const std::lock_guard<std::mutex> guard(swap().lock);
    return swap().done;
}

extern "C" {

// The 64-bit names are the same calls, taken where a build asks for them.
int open(const char *path, int flags, ...)
{
    static const auto systemOpen = systemCall<OpenCall>("open");
    va_list arguments;
    va_start(arguments, flags);
    const int result = openAndSwap(systemOpen, path, flags, arguments);
    va_end(arguments);
    return result;
}

int open64(const char *path, int flags, ...)
{
    static const auto systemOpen = systemCall<OpenCall>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const int result = openAndSwap(systemOpen, path, flags, arguments);
    va_end(arguments);
    return result;
}

int stat(const char *path, struct stat *status) noexcept
{
    static const auto systemStat = systemCall<int (*)(const char *, struct stat *)>("stat");
    return statAndSwap(systemStat, path, status);
}

int stat64(const char *path, struct stat64 *status) noexcept
{
    static const auto systemStat = systemCall<int (*)(const char *, struct stat64 *)>("stat64");
    return statAndSwap(systemStat, path, status);
}

ssize_t readlink(const char *path, char *text, size_t size) noexcept
{
    static const auto systemReadlink = systemCall<ssize_t (*)(const char *, char *, size_t)>("readlink");
    const ssize_t result = systemReadlink(path, text, size);
    afterLookUp(path);
    return result;
}

} // extern "C"
