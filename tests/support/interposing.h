#pragma once

// For the libraries here that stand in front of the C library: the C
// library's own function of a name, and the mode an open was given.

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

template <typename Function>
Function systemCall(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The optional third argument of open(path, flags, ...).
inline mode_t openModeArgument(int flags, va_list arguments)
{
    // O_TMPFILE holds O_DIRECTORY's bit: only all of its bits mean a mode.
    const bool withMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    return withMode ? mode_t(va_arg(arguments, int)) : 0;
}
