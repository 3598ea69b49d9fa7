#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The XML files the program reads back, profile exchange files and the
// preferences file, are tiny; they may come from anyone. A file far larger
// than any the program writes is refused before it is parsed, and parsing
// costs time and memory in step with the file's size.
namespace SmallXmlFile {

// Far above the largest file the program writes, which stays under 1 KB.
inline constexpr qsizetype maxSize = 64 * 1024;

// An element under the root: its name as written and the text it starts
// with, which is empty when it starts with anything else.
struct Element
{
    QString name;
    QString text;
};

// The bytes of the file at `path`; nullopt when it is no regular file, cannot
// be read or holds more than maxSize bytes.
std::optional<QByteArray> read(const QString &path);

// The root's own child elements, in document order; nullopt when the bytes
// are more than maxSize, not well-formed XML, or declare entities.
std::optional<QList<Element>> rootChildren(const QByteArray &bytes);

} // namespace SmallXmlFile
