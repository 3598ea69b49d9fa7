#include "mainwindow.h"

#include "appfolder.h"
#include "wholefile.h"

#include <QDomDocument>
#include <QFile>

namespace {

QString preferencesPath()
{
    return AppFolder::filePath(QStringLiteral("varnpref.xml"));
}

const QString portElement = QStringLiteral("comPort");

} // namespace

void mainWindow::readPreferences()
{
    QFile file(preferencesPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    // A damaged file remembers no port; start-up goes on without one.
    if (!document.setContent(&file))
        return;
    const QDomNodeList children = document.documentElement().childNodes();
    for (int i = 0; i < children.size(); ++i) {
        const QDomNode child = children.at(i);
        if (child.nodeName().compare(portElement, Qt::CaseInsensitive) != 0)
            continue;
        // An empty comPort, or one holding no text, names no port.
        const QString name = child.firstChild().toText().data();
        if (!name.isEmpty())
            comPort = name;
    }
}

void mainWindow::savePreferences()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("varnpref"));
    document.appendChild(root);
    QDomElement port = document.createElement(portElement);
    root.appendChild(port);
    port.appendChild(document.createTextNode(comPort));

    // A file that cannot be written (a full disk, an unwritable folder) keeps
    // the older one, and the port choice goes on without a message.
    writeWholeFile(preferencesPath(), document.toByteArray(-1));
}
