#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace {

// As many links as the kernel follows for one name before it gives up.
constexpr int maxLinks = 40;

// What the symbolic link at `path` holds; nullopt when there is none.
std::optional<QByteArray> linkText(const QByteArray &path)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), text, sizeof text);
    if (length < 0)
        return std::nullopt;
    return QByteArray(text, length);
}

// Where a save to `path` puts the file: at `path`, or where the links from
// there lead. nullopt for a loop or too many links.
std::optional<QString> wholeFileTarget(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    for (int links = 0; links <= maxLinks; ++links) {
        const std::optional<QByteArray> text = linkText(target);
        if (!text)
            return QFile::decodeName(target);
        // The link's folder is the path as written up to its last slash. A
        // cleaned-up form would drop "folder/.." as text where the kernel
        // follows a linked folder first and then goes up from where it leads.
        target = text->startsWith('/') ? *text : target.left(target.lastIndexOf('/') + 1) + *text;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes, const TargetCheck &check)
{
    // QSaveFile would follow a link itself, from a cleaned-up form of the
    // path: it is handed where the link leads. Followed once, so that a link
    // changed after the check cannot send the file where no check looked.
    const std::optional<QString> target = wholeFileTarget(path);
    if (!target)
        return qt_error_string(ELOOP);
    if (check) {
        if (std::optional<QString> refusal = check(*target))
            return refusal;
    }
    // The save puts a new file in place of the old one: a pipe another
    // program reads, or a device, would be replaced by a plain file.
    const QFileInfo existing(*target);
    if (existing.exists() && !existing.isFile())
        return QStringLiteral("the name stands for a pipe, a device or a folder, not a regular file");
    // Unbuffered: a buffered write that fails when the buffer is flushed goes
    // unnoticed, and the commit then puts a cut-off file in place.
    QSaveFile file(*target);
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
