#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

// Two fresh tmpfs file systems, mounted in a mount namespace of this
// process's own that no other process sees, and unmounted when this goes.
// Each numbers its files from 1 in the order they are made, so files on the
// two share inode numbers and only their devices tell them apart. While this
// lives, temporary folders are made on the first.
class TwoFileSystems
{
public:
    TwoFileSystems()
    {
        refusal = enterOwnMountNamespace();
        for (const QString &folder : {first(), second()}) {
            if (refusal.isEmpty() && (!QDir().mkpath(folder)
                                      || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                                                 MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0))
                refusal = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        if (refusal.isEmpty())
            qputenv("TMPDIR", QFile::encodeName(first()));
    }

    ~TwoFileSystems()
    {
        if (temporaryFolder)
            qputenv("TMPDIR", *temporaryFolder);
        else
            qunsetenv("TMPDIR");
        for (const QString &folder : {second(), first()})
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    }

    TwoFileSystems(const TwoFileSystems &) = delete;
    TwoFileSystems &operator=(const TwoFileSystems &) = delete;

    QString first() const { return mountPoints.filePath(QStringLiteral("first")); }
    QString second() const { return mountPoints.filePath(QStringLiteral("second")); }

    // Makes a folder, or else an empty file, at `path` on one of the two,
    // with the inode number that `model` has on the other: numbers are handed
    // out in order and never twice, so spare entries made and removed first
    // take those below it. False when the number is past.
    static bool makeNumberedAs(const QString &path, const QString &model, bool folder)
    {
        struct stat modelStatus;
        if (::stat(QFile::encodeName(model).constData(), &modelStatus) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        for (;;) {
            const bool made = folder ? ::mkdir(name.constData(), 0700) == 0
                                     : ::mknod(name.constData(), S_IFREG | 0600, 0) == 0;
            struct stat status;
            if (!made || ::stat(name.constData(), &status) != 0)
                return false;
            if (status.st_ino == modelStatus.st_ino)
                return true;
            folder ? ::rmdir(name.constData()) : ::unlink(name.constData());
            if (status.st_ino > modelStatus.st_ino)
                return false;
        }
    }

    // Why they could not be mounted; empty when they are.
    QString refusal;

private:
    // A process with threads, as this one, may not enter a user namespace,
    // so only root gets a mount namespace of its own.
    static QString enterOwnMountNamespace()
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("this process may not have a mount namespace of its own (root may): ")
                   + QString::fromLocal8Bit(std::strerror(errno));
        // Copied from the namespace before, mounts would otherwise reach it.
        // A chroot's / is no mount of its own, so there this is refused.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("cannot make this process's mounts private: ")
                   + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }

    QTemporaryDir mountPoints;
    const std::optional<QByteArray> temporaryFolder =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
};
