#pragma once

#include "filecontents.h"
#include "serialportlist.h"
#include "windowfixture.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The computer's serial ports are the given ones while this lives.
class ListedPorts
{
public:
    explicit ListedPorts(const QList<SerialPortEntry> &ports)
    {
        setSerialPortLister([ports] { return ports; });
    }
    ~ListedPorts() { setSerialPortLister({}); }
    ListedPorts(const ListedPorts &) = delete;
    ListedPorts &operator=(const ListedPorts &) = delete;
};

// A port that is listed but cannot be opened.
inline SerialPortEntry deadPort(const QString &displayName)
{
    return {displayName, QStringLiteral("/nonexistent/") + displayName};
}

// The preferences file in the fixture's application folder.
struct PreferencesFile
{
    QString path;

    explicit PreferencesFile(const WindowFixture &fixture)
        : path(fixture.folder.filePath(QStringLiteral("varnpref.xml")))
    {
    }

    bool exists() const { return QFile::exists(path); }

    QByteArray bytes() const { return fileBytes(path); }
    void write(const QByteArray &content) const { writeFile(path, content); }

    // Exactly what the window writes for a port name.
    static QByteArray expectedFor(const QByteArray &escapedName)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<varnpref><comPort>" + escapedName
            + "</comPort></varnpref>";
    }
};
