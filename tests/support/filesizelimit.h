#pragma once

#include <QtGlobal>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

// A full file system that needs no privileges: while this lives, no file of
// this process grows beyond `bytes`. A write past the limit fails with "File
// too large" instead of ending the process with SIGXFSZ. Both are restored
// afterwards.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &before) != 0)
            qFatal("cannot read the file size limit");
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        limited.rlim_cur = std::min(bytes, before.rlim_max);
        if (previousHandler == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limited) != 0)
            qFatal("cannot limit the file size");
    }

    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
    }

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit before{};
    void (*previousHandler)(int) = SIG_DFL;
};
