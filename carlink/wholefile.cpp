#include "wholefile.h"

#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes)
{
    // The save puts a new file in place of the old one: a pipe another
    // program reads, or a device, would be replaced by a plain file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return QStringLiteral("the name stands for a pipe, a device or a folder, not a regular file");
    // Unbuffered: a buffered write that fails when the buffer is flushed goes
    // unnoticed, and the commit then puts a cut-off file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A short write reports no error; the next one fails with the reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
