#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The largest file Import and the preferences read, as users are told:
// 64 KiB. Written out here, so that a change of the program's own bound shows.
inline constexpr qsizetype documentedSizeBound = 65536;

// Writes the file whole and gives back its path; a test that cannot set up
// its file stops there.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Writes a command (a script with its #! line) that its owner may run.
inline QString writeCommand(const QString &path, const QByteArray &script)
{
    writeFile(path, script);
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot make %s a command", qPrintable(path));
    return path;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of a folder: hidden ones, pipes and broken links included.
inline QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The document followed by a comment that makes it exactly `size` bytes: as
// well-formed as before and read as before, only larger.
inline QByteArray paddedTo(const QByteArray &document, qsizetype size)
{
    const QByteArray open("<!--");
    const QByteArray close("-->");
    const qsizetype filler = size - document.size() - open.size() - close.size();
    if (filler < 0)
        qFatal("a document of %lld bytes cannot be padded to %lld", qlonglong(document.size()), qlonglong(size));
    return document + open + QByteArray(filler, 'x') + close;
}
