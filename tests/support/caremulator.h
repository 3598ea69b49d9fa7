#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <termios.h>

class QSocketNotifier;

// A car at the far end of a pseudo-terminal. The program opens portPath()
// like a serial port; the emulator answers each read request 0xC5 with the
// reply it was given and records every 18-byte block written to it.
class CarEmulator : public QObject
{
    Q_OBJECT

public:
    CarEmulator();
    ~CarEmulator() override;

    bool isOpen() const { return master >= 0; }
    QString portPath() const { return slavePath; }
    // The terminal's settings as the car meets them (the master reads the
    // settings that the program's side has set).
    termios line() const;

    // Sent back whole for every read request; empty: the car stays silent.
    void setReply(const QByteArray &reply) { replyBlock = reply; }
    // Bytes to the program, as one write (one chunk).
    void send(const QByteArray &bytes);
    // The adapter is pulled out: the port reports the lost device and its
    // path no longer opens.
    void hangUp();

    int readRequests() const { return requestCount; }
    const QList<QByteArray> &writtenBlocks() const { return blocks; }
    // Every byte received, requests included.
    const QByteArray &received() const { return all; }

    // A reply as the car sends it: D5 5A, registers 3 to 17 and the checksum.
    static QByteArray replyFor(const QByteArray &registers3to17);

private:
    void readFromProgram();

    int master = -1;
    int slaveKeptOpen = -1;
    QString slavePath;
    QSocketNotifier *notifier = nullptr;
    QByteArray replyBlock;
    QByteArray pending;
    QByteArray all;
    QList<QByteArray> blocks;
    int requestCount = 0;
};
