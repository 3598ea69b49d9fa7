#include "profilefile.h"

#include "smallxmlfile.h"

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
    if (const int number = ProfileColumns::registerNumber(elementName)) {
        // Blanks only, as an indented empty element holds: no value.
        if (text.trimmed().isEmpty())
            return true;
        file.registers[number - 1] = ProfileColumns::registerValue(text);
        return file.registers[number - 1].has_value();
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
    const std::optional<QList<SmallXmlFile::Element>> elements = SmallXmlFile::rootChildren(bytes);
    if (!elements)
        return std::nullopt;
    ProfileFile file;
    for (const SmallXmlFile::Element &element : *elements) {
        if (!element.text.isEmpty() && !take(file, element.name, element.text))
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
