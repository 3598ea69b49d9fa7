#include "caremulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr char readRequest = char(0xC5);
constexpr int blockSize = 18;
} // namespace

CarEmulator::CarEmulator()
{
    char name[PATH_MAX] = {};
    if (openpty(&master, &slaveKeptOpen, name, nullptr, nullptr) != 0) {
        master = slaveKeptOpen = -1;
        return;
    }
    slavePath = QString::fromLocal8Bit(name);
    // Raw from the start: no echo or line editing before the program opens it.
    termios raw{};
    tcgetattr(slaveKeptOpen, &raw);
    cfmakeraw(&raw);
    tcsetattr(slaveKeptOpen, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Holding the slave open keeps the master from seeing a hang-up every
    // time the program closes and re-opens the port.
    notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &CarEmulator::readFromProgram);
}

CarEmulator::~CarEmulator()
{
    hangUp();
    if (slaveKeptOpen >= 0)
        ::close(slaveKeptOpen);
}

termios CarEmulator::line() const
{
    termios settings{};
    tcgetattr(master, &settings);
    return settings;
}

void CarEmulator::send(const QByteArray &bytes)
{
    if (master < 0)
        return;
    const ssize_t written = ::write(master, bytes.constData(), size_t(bytes.size()));
    Q_UNUSED(written);
}

void CarEmulator::hangUp()
{
    delete notifier;
    notifier = nullptr;
    // The port's path goes away with the master. The slave stays held until
    // the emulator goes, so no other pseudo-terminal (another test running
    // in parallel) gets this number and path meanwhile.
    if (master >= 0)
        ::close(master);
    master = -1;
}

QByteArray CarEmulator::replyFor(const QByteArray &registers3to17)
{
    QByteArray reply("\xD5\x5A", 2);
    reply += registers3to17;
    unsigned sum = 0x5A;
    for (char byte : registers3to17)
        sum += quint8(byte);
    reply += char(sum % 256);
    return reply;
}

void CarEmulator::readFromProgram()
{
    char chunk[256];
    for (;;) {
        const ssize_t count = ::read(master, chunk, sizeof chunk);
        if (count <= 0)
            break;
        all.append(chunk, count);
        pending.append(chunk, count);
    }
    // A request stands alone; anything else is a block of 18 bytes.
    while (!pending.isEmpty()) {
        if (pending.at(0) == readRequest) {
            pending.remove(0, 1);
            ++requestCount;
            if (!replyBlock.isEmpty())
                send(replyBlock);
        } else if (pending.size() >= blockSize) {
            blocks << pending.left(blockSize);
            pending.remove(0, blockSize);
        } else {
            break;
        }
    }
}
