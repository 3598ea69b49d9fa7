#include "mainwindow.h"

#include "appfolder.h"
#include "smallxmlfile.h"
#include "wholefile.h"

#include <QDomDocument>

namespace {

QString preferencesPath()
{
    return AppFolder::filePath(AppFolder::preferencesName);
}

const QString portElement = QStringLiteral("comPort");

} // namespace

void mainWindow::readPreferences()
{
    // A missing, damaged or outsized file remembers no port; start-up goes on
    // without one.
    const std::optional<QByteArray> bytes = SmallXmlFile::read(preferencesPath());
    const auto children = bytes ? SmallXmlFile::rootChildren(*bytes) : std::nullopt;
    if (!children)
        return;
    for (const SmallXmlFile::Element &child : *children) {
        // An empty comPort, or one holding no text, names no port.
        if (child.name.compare(portElement, Qt::CaseInsensitive) == 0 && !child.text.isEmpty())
            comPort = child.text;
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
