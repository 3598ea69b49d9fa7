#include "smallxmlfile.h"

#include "fileidentity.h"

#include <QFile>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The regular file at `path` opened for reading, links followed; -1 for
// anything else. Only a regular file is ever opened: a pipe or a device could
// block the window, or never end, and opening a terminal such as a serial
// adapter already raises its modem lines. The name is looked up once, without
// opening what it names, and the file checked there is the one opened: a
// name checked and then opened again could stand for something else by then.
int openRegularFile(const QString &path)
{
    const int located = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (located < 0)
        return -1;
    struct stat checked;
    int descriptor = -1;
    if (::fstat(located, &checked) == 0 && S_ISREG(checked.st_mode)) {
        // Opened anew through the descriptor: the very file checked.
        const QByteArray checkedFile = "/proc/self/fd/" + QByteArray::number(located);
        descriptor = ::open(checkedFile.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    ::close(located);
    struct stat opened;
    if (descriptor >= 0 && (::fstat(descriptor, &opened) != 0 || identityOf(opened) != identityOf(checked))) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

std::optional<QByteArray> SmallXmlFile::read(const QString &path)
{
    const int descriptor = openRegularFile(path);
    QFile file;
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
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
