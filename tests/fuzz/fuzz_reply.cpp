// Arbitrary bytes from the car, in arbitrary chunks and link modes, through
// the reply handling.
#include "replyscan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray buffer;
    std::size_t at = 0;
    while (at < size) {
        // Each chunk starts with a control byte: its low bits give the chunk's
        // length, its top bit whether the link is in read mode.
        const std::uint8_t control = data[at++];
        const std::size_t length = std::min<std::size_t>(control & 0x3F, size - at);
        buffer.append(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
        if (!(control & 0x80)) {
            buffer.clear();
            continue;
        }
        const qsizetype before = buffer.size();
        const auto reply = takeReply(buffer);
        if (reply && !buffer.isEmpty())
            __builtin_trap();
        if (!reply && !buffer.isEmpty() && buffer.size() != before)
            __builtin_trap();
    }
    return 0;
}
