#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

// Whether the process has stopped itself (SIGSTOP) and waits for SIGCONT.
inline bool hasStopped(qint64 process)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(process));
    return status.open(QIODevice::ReadOnly) && status.readAll().contains(") T ");
}

// The processes the given one has started and not yet seen end.
inline QList<qint64> childrenOf(qint64 process)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process));
    QList<qint64> found;
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                found << child.trimmed().toLongLong();
        }
    }
    return found;
}

// Whether the process, or one it has started, waits for a file lock that
// another holds.
inline bool waitsForAFileLock(qint64 process)
{
    QList<qint64> processes = childrenOf(process);
    processes << process;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: -> FLOCK  ADVISORY  WRITE 1234 fd:01:56 0 EOF" is a waiter.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "->" && processes.contains(fields[5].toLongLong()))
            return true;
    }
    return false;
}
