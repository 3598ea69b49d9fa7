#pragma once

#include "cartypes.h"

#include <QByteArray>

#include <array>
#include <optional>

// The car answers the read request with 0x5A, registers 3 to 17 and a
// checksum byte. Looks for that block in the receive buffer: the registers
// when it is complete (the buffer is then emptied), nothing while it is still
// arriving (the buffer is kept), nothing when there is no 0x5A at all (the
// buffer is emptied).
using ReplyRegisters = std::array<std::uint8_t, 15>;
std::optional<ReplyRegisters> takeReply(QByteArray &buffer);
