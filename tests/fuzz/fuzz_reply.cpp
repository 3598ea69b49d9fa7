// Arbitrary bytes from the car, in arbitrary chunks and link modes, through
// the car link's own handling of received bytes; after every chunk its
// registers, events and receive buffer must match a small model of the reply
// rule.
#include "cartypes.h"
#include "tempappfolder.h"
#include "varnserialport.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

#include <pty.h>
#include <unistd.h>

namespace {

// The rule, written apart from the car link: received bytes count only in read
// mode; the first 0x5A and the sixteen bytes after it are a reply, whose
// fifteen bytes after the 0x5A are registers 3 to 17; a buffer without 0x5A is
// dropped, and so is the whole buffer once a reply is taken.
struct ReplyModel
{
    enum class Mode { None, Read, Write } mode = Mode::None;
    std::vector<std::uint8_t> pending;
    RegisterBlock registers{};
    int replies = 0;

    void read() { mode = Mode::Read; pending.clear(); }

    void write()
    {
        mode = Mode::Write;
        registers[17] = std::uint8_t(std::accumulate(registers.begin() + 1, registers.begin() + 17, 0u));
    }

    void receive(const std::uint8_t *bytes, std::size_t count)
    {
        pending.insert(pending.end(), bytes, bytes + count);
        const auto start = std::find(pending.begin(), pending.end(), std::uint8_t(0x5A));
        if (mode != Mode::Read || start == pending.end()) {
            pending.clear();
            return;
        }
        if (pending.end() - start < 17)
            return;
        std::copy(start + 1, start + 16, registers.begin() + 2);
        pending.clear();
        ++replies;
    }
};

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "car link differs from the reply rule: %s\n", what);
    __builtin_trap();
}

// Two car links: one never reads or writes and so stays in "none"; the other
// enters "read" and "write" the real way, on a pseudo-terminal held open for
// the whole run. Bytes are handed to the links directly, one chunk per
// data-available step, so a run does not depend on how a device splits them.
struct Links
{
    int argc = 1;
    char name[16] = "fuzz_reply";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    TempAppFolder folder;
    int master = -1;
    int slave = -1;
    VarnSerialPort idle;
    VarnSerialPort link;
    int idleReplies = 0;
    int linkReplies = 0;

    Links()
    {
        char path[PATH_MAX] = {};
        require(openpty(&master, &slave, path, nullptr, nullptr) == 0, "no pseudo-terminal");
        link.setPortName(QString::fromLocal8Bit(path));
        QObject::connect(&idle, &VarnSerialPort::valuesChanged, [this] { ++idleReplies; });
        QObject::connect(&link, &VarnSerialPort::valuesChanged, [this] { ++linkReplies; });
    }

    // The port closes before the pseudo-terminal goes.
    ~Links()
    {
        link.close();
        ::close(slave);
        ::close(master);
    }
};

Links &links()
{
    static Links instance;
    return instance;
}

bool sameBuffer(const QByteArray &buffer, const std::vector<std::uint8_t> &pending)
{
    return std::size_t(buffer.size()) == pending.size()
        && std::equal(pending.begin(), pending.end(), reinterpret_cast<const std::uint8_t *>(buffer.constData()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Links &all = links();
    const RegisterBlock start = carTypes().front().defaults;
    all.idle.setRegisters(start);
    // What the last input left in the link's buffer is never seen: a read
    // empties it, and so does the first chunk after a write.
    all.link.setRegisters(start);
    all.idleReplies = all.linkReplies = 0;

    ReplyModel model;
    model.registers = start;
    VarnSerialPort *current = &all.idle;
    int *currentReplies = &all.idleReplies;

    std::size_t at = 0;
    while (at < size) {
        // Each chunk starts with a control byte: bit 6 reads the car first,
        // bit 7 writes it (a read wins), the low six bits give the length.
        const std::uint8_t control = data[at++];
        if (control & 0xC0) {
            current = &all.link;
            currentReplies = &all.linkReplies;
            if (control & 0x40) {
                all.link.readCar();
                model.read();
            } else {
                all.link.writeCar();
                model.write();
            }
            require(all.link.isOpen(), "the pseudo-terminal did not open");
            // The closed port's notifiers; no event loop runs to delete them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const std::size_t length = std::min<std::size_t>(control & 0x3F, size - at);
        current->takeReceived(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length)));
        model.receive(data + at, length);
        at += length;

        require(current->registers() == model.registers, "registers");
        require(*currentReplies == model.replies, "valuesChanged count");
        require(sameBuffer(current->receiveBuffer(), model.pending), "receive buffer");
        require(all.idle.receiveBuffer().isEmpty() && all.idle.registers() == start && all.idleReplies == 0,
                "the idle link changed");
    }
    return 0;
}
