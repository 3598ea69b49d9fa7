/*
 * Copies the 15 bytes after the first 0x5A into registers, once the checksum byte that follows
 * them has arrived too.
 */
#include "replyscan.h"

namespace {
constexpr char replyStart = 0x5A;
constexpr int bytesAfterStart = 16;
}

std::optional<ReplyRegisters> takeReply(QByteArray &buffer)
{
    const qsizetype start = buffer.indexOf(replyStart);
    if (start < 0) {
        buffer.clear();
        return std::nullopt;
    }
    // With 0x5A at index 2 the block is complete at 19 bytes: 2 + 1 + 16.
    if (buffer.size() < start + 1 + bytesAfterStart)
        return std::nullopt;

    ReplyRegisters registers{};
    for (std::size_t i = 0; i < registers.size(); ++i)
        registers[i] = static_cast<std::uint8_t>(buffer.at(start + 1 + qsizetype(i)));
    buffer.clear();
    return registers;
}
