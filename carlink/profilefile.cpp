/*
 * Turns profile exchange files into ProfileFile values and stored rows into files. Reading takes
 * the root's children from SmallXmlFile::rootChildren and hands each one with text to take, which
 * fills the name, the car type or one register. Writing first checks every value for characters
 * XML 1.0 cannot hold, builds the document with QDomDocument and refuses bytes over the size that
 * reading accepts.
 */
#include "profilefile.h"

#include "smallxmlfile.h"

#include <QDomDocument>

#include <algorithm>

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
    // A result of 0 means the name is no register column and skips this branch; number n fills
    // registers[n - 1].
    if (const int number = ProfileColumns::registerNumber(elementName)) {
        // Blanks only, as an indented empty element holds: no value.
        if (text.trimmed().isEmpty())
            return true;
        file.registers[number - 1] = ProfileColumns::registerValue(text);
        // Text such as "256" or "x1" gives false here, and readProfileFile then refuses the whole
        // file.
        return file.registers[number - 1].has_value();
    }
    return true;
}

// XML 1.0 carries tab, line feed, carriage return and every character from
// U+0020 on, except surrogates that make no pair, U+FFFE and U+FFFF.
bool xmlCanCarry(const QString &text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        // A high surrogate followed by a low one, such as U+D83D U+DE00, is one character; both
        // units are passed over together.
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            ++index;
            continue;
        }
        // A lone U+DC00, U+000B or U+FFFF fails here, while tab and U+00E9 pass.
        const bool carried = unit < 0x20 ? unit == u'\t' || unit == u'\n' || unit == u'\r'
                                         : !QChar::isSurrogate(unit) && unit < 0xFFFE;
        if (!carried)
            return false;
    }
    return true;
}

} // namespace

ProfileValues ProfileFile::over(ProfileValues values) const
{
    if (carType)
        values.carType = *carType;
    // Only registers the file holds replace the given ones; the name is never part of values.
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
        // An element that starts with a child element has empty text, is skipped, and leaves its
        // value as it was.
        if (!element.text.isEmpty() && !take(file, element.name, element.text))
            return std::nullopt;
    }
    // A file that gives no name is refused, whatever registers it holds.
    if (file.name.isEmpty())
        return std::nullopt;
    return file;
}

WrittenProfileFile writeProfileFile(const QList<std::pair<QString, QString>> &columns)
{
    // Checked before anything is built, so a row that cannot be carried yields only the refusal.
    const bool carried = std::all_of(columns.begin(), columns.end(),
                                     [](const auto &column) { return xmlCanCarry(column.second); });
    if (!carried)
        return {{}, QStringLiteral("The profile's name or car type holds a character that cannot be exported")};

    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("varnprofile"));
    document.appendChild(root);
    for (const auto &[column, text] : columns) {
        // A column skipped here gets no element; reading back passes over text-less elements
        // anyway, so that value comes back empty.
        if (column.isEmpty() || text.isEmpty())
            continue;
        QDomElement element = document.createElement(column);
        // The writer puts a carriage return out as a reference, which a
        // reader keeps as it is.
        element.appendChild(document.createTextNode(text));
        root.appendChild(element);
    }
    // Indented by four spaces per level.
    QByteArray bytes = document.toByteArray(4);
    // The same limit rootChildren applies, so every file written here can be read back.
    if (bytes.size() > SmallXmlFile::maxSize)
        return {{}, QStringLiteral("The profile's name or car type is too long to export")};
    return {bytes, QString()};
}
