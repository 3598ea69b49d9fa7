/*
 * Wraps the C library's ioctl. Each request that raises, drops or sets modem lines is appended
 * with its descriptor and the line bits read through its argument pointer. It is then passed on,
 * or, while a RefusedModemLineCalls has set a nonzero errno, failed with that errno. Every other
 * request goes straight through. dataTerminalReadyAsserted replays the recorded calls for one
 * descriptor to work out DTR.
 */
#include "modemlinecalls.h"

#include "interposing.h"

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <sys/ioctl.h>

namespace {

struct Record
{
    std::mutex lock;
    std::vector<ModemLineCall> calls;
    int refusal = 0; // errno of each refused call; 0 passes them on
};

// Built on first use: the program may ioctl before this library's statics
// would be set up.
Record &record()
{
    static Record instance;
    return instance;
}

bool changesModemLines(unsigned long request)
{
    return request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET;
}

} // namespace

std::vector<ModemLineCall> modemLineCalls()
{
    const std::lock_guard<std::mutex> guard(record().lock);
    return record().calls;
}

void forgetModemLineCalls()
{
    const std::lock_guard<std::mutex> guard(record().lock);
    record().calls.clear();
}

bool dataTerminalReadyAsserted(int descriptor)
{
    // Replayed in order, starting from asserted. TIOCMSET takes DTR from its bits, while TIOCMBIS
    // or TIOCMBIC counts only when its bits include TIOCM_DTR. So a TIOCMBIC of TIOCM_RTS leaves
    // true, and a TIOCMBIC of TIOCM_DTR|TIOCM_RTS gives false. Refused calls are recorded too, so
    // they count here.
    bool asserted = true;
    for (const ModemLineCall &call : modemLineCalls()) {
        if (call.descriptor != descriptor)
            continue;
        if (call.request == TIOCMSET)
            asserted = call.lines & TIOCM_DTR;
        else if (call.lines & TIOCM_DTR)
            asserted = call.request == TIOCMBIS;
    }
    return asserted;
}

RefusedModemLineCalls::RefusedModemLineCalls(int error)
{
    const std::lock_guard<std::mutex> guard(record().lock);
    record().refusal = error;
}

RefusedModemLineCalls::~RefusedModemLineCalls()
{
    const std::lock_guard<std::mutex> guard(record().lock);
    record().refusal = 0;
}

extern "C" int ioctl(int descriptor, unsigned long request, ...) noexcept
{
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto systemIoctl = systemCall<Ioctl>("ioctl");

    va_list arguments;
    va_start(arguments, request);
    void *const argument = va_arg(arguments, void *);
    va_end(arguments);

    if (changesModemLines(request) && argument) {
        const std::lock_guard<std::mutex> guard(record().lock);
        record().calls.push_back({descriptor, request, *static_cast<const int *>(argument)});
        if (record().refusal != 0) {
            errno = record().refusal;
            return -1;
        }
    }
    return systemIoctl(descriptor, request, argument);
}
