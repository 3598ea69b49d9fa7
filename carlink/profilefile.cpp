#include "profilefile.h"

#include <QDomDocument>

namespace {

bool sameName(const QString &elementName, const QString &column)
{
    return elementName.compare(column, Qt::CaseInsensitive) == 0;
}

// False when the element names a register but its text is no register value.
bool take(ProfileFile &file, const QString &elementName, const QString &text)
{
    if (sameName(elementName, ProfileColumns::name)) {
        file.name = text;
        return true;
    }
    if (sameName(elementName, ProfileColumns::carType)) {
        file.carType = text;
        return true;
    }
    const std::array<QString, RegisterCount> &columns = ProfileColumns::registers();
    for (int index = 0; index < RegisterCount; ++index) {
        if (sameName(elementName, columns[index])) {
            file.registers[index] = ProfileColumns::registerValue(text);
            return file.registers[index].has_value();
        }
    }
    return true;
}

} // namespace

ProfileValues ProfileFile::over(ProfileValues values) const
{
    if (carType)
        values.carType = *carType;
    for (int index = 0; index < RegisterCount; ++index) {
        if (registers[index])
            values.registers[index] = *registers[index];
    }
    return values;
}

std::optional<ProfileFile> readProfileFile(const QByteArray &bytes)
{
    QDomDocument document;
    if (!document.setContent(bytes))
        return std::nullopt;
    ProfileFile file;
    const QDomElement root = document.documentElement();
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Only a text first, as the export writes it; a comment is no value.
        const QDomNode first = child.firstChild();
        const QString text = first.isText() ? first.nodeValue() : QString();
        if (!child.isElement() || text.isEmpty())
            continue;
        if (!take(file, child.nodeName(), text))
            return std::nullopt;
    }
    if (file.name.isEmpty())
        return std::nullopt;
    return file;
}

QByteArray writeProfileFile(const QList<std::pair<QString, QString>> &columns)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("varnprofile"));
    document.appendChild(root);
    for (const auto &[column, text] : columns) {
        if (column.isEmpty() || text.isEmpty())
            continue;
        QDomElement element = document.createElement(column);
        element.appendChild(document.createTextNode(text));
        root.appendChild(element);
    }
    return document.toByteArray(4);
}
