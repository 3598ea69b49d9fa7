/*
 * Wraps the C library's tcsetattr so that each call whose system call succeeds appends its
 * descriptor and a copy of the settings to one process-wide list, under one lock; lineSettingsSet
 * reads that list for one descriptor in call order, and forgetLineSettings empties it.
 */
#include "linesettingcalls.h"

#include "interposing.h"

#include <mutex>
#include <utility>

namespace {

struct Record
{
    std::mutex lock;
    std::vector<std::pair<int, termios>> calls;
};

// Built on first use: the program may set a terminal before this library's
// statics would be set up.
Record &record()
{
    static Record instance;
    return instance;
}

} // namespace

std::vector<termios> lineSettingsSet(int descriptor)
{
    const std::lock_guard<std::mutex> guard(record().lock);
    std::vector<termios> settings;
    for (const auto &[callDescriptor, set] : record().calls) {
        if (callDescriptor == descriptor)
            settings.push_back(set);
    }
    return settings;
}

void forgetLineSettings()
{
    const std::lock_guard<std::mutex> guard(record().lock);
    record().calls.clear();
}

extern "C" int tcsetattr(int descriptor, int when, const termios *settings) noexcept
{
    using Tcsetattr = int (*)(int, int, const termios *);
    static const auto systemTcsetattr = systemCall<Tcsetattr>("tcsetattr");

    // The call is recorded only after the system call returns 0, so settings that were refused
    // never show in lineSettingsSet.
    const int result = systemTcsetattr(descriptor, when, settings);
    if (result == 0) {
        const std::lock_guard<std::mutex> guard(record().lock);
        record().calls.emplace_back(descriptor, *settings);
    }
    return result;
}
