#include "smallxmlfile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> SmallXmlFile::read(const QString &path)
{
    // Only a regular file is ever opened. A pipe or a device could block the
    // window, or never end, and opening a terminal such as a serial adapter
    // already raises its modem lines.
    const QByteArray name = QFile::encodeName(path);
    struct stat named;
    if (::stat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return std::nullopt;
    // Something else may stand at the name by the time it is opened: opening
    // does not wait for a pipe's writer nor take a terminal as the program's
    // own, and what was opened must be a regular file too. Another regular
    // file is read as if it had been there first.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat opened;
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    // One byte more than allowed tells a file that is too large.
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxSize)
        return std::nullopt;
    return bytes;
}

std::optional<QList<SmallXmlFile::Element>> SmallXmlFile::rootChildren(const QByteArray &bytes)
{
    if (bytes.size() > maxSize)
        return std::nullopt;
    QXmlStreamReader reader(bytes);
    // Names are compared as written, prefixes and all.
    reader.setNamespaceProcessing(false);
    QList<Element> children;
    int depth = 0;
    // Whether the last child seen has held nothing but text so far.
    bool atChildText = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // A few declared entities can expand a small file into gigabytes.
            if (!reader.entityDeclarations().isEmpty())
                return std::nullopt;
            break;
        case QXmlStreamReader::StartElement:
            atChildText = ++depth == 2;
            if (atChildText)
                children.append({reader.qualifiedName().toString(), QString()});
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            atChildText = false;
            break;
        case QXmlStreamReader::Characters:
            if (atChildText)
                children.last().text += reader.text();
            break;
        default:
            atChildText = false;
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return children;
}
