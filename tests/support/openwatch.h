#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <sys/inotify.h>
#include <unistd.h>

// Tells whether anyone opened one file since the watch began, device files
// such as a pseudo-terminal's slave included. The kernel queues each open
// before the open returns, so a look afterwards misses none; it merges opens
// in a row into one, so this tells no count. The watch is on the file, not
// its name: keep the file (the pseudo-terminal held) until looked at.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path)
        : watcher(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (watcher < 0 || inotify_add_watch(watcher, QFile::encodeName(path).constData(), IN_OPEN) < 0)
            qFatal("cannot watch %s", qPrintable(path));
    }

    ~OpenWatch() { ::close(watcher); }

    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool opened()
    {
        alignas(inotify_event) char events[4096];
        for (ssize_t size; (size = ::read(watcher, events, sizeof events)) > 0;) {
            for (const char *at = events; at < events + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                seen = seen || (event->mask & IN_OPEN);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int watcher;
    bool seen = false;
};
