#pragma once

#include "profilerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// A profile exchange file: a small XML document with one element per stored
// column, which users pass to one another.
struct ProfileFile
{
    QString name;
    // Values the file does not hold are empty.
    std::optional<QString> carType;
    std::array<std::optional<std::uint8_t>, RegisterCount> registers;

    // `values` with every value the file holds put in its place.
    ProfileValues over(ProfileValues values) const;
};

// Reads the file's bytes. Element names count without regard to letter case
// whatever the root, a later element wins over an earlier one of the same
// name, and elements with another name or without text of their own are
// passed over, as is a register element of blanks only.
// nullopt when the bytes are no small well-formed XML file, a register's text
// is not a whole number from 0 to 255, or the file gives no name.
std::optional<ProfileFile> readProfileFile(const QByteArray &bytes);

// The file for one stored row, or why no file can carry the row.
struct WrittenProfileFile
{
    QByteArray bytes;
    // Empty when `bytes` hold the row; else the reason, in words for the user.
    QString refusal;
};

// The file for one stored row, given as column names with their values as
// text: root `varnprofile`, then one element per column that has a value, in
// the order given. Reading the bytes back gives every value unchanged.
WrittenProfileFile writeProfileFile(const QList<std::pair<QString, QString>> &columns);
