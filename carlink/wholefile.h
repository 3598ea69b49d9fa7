#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where writeWholeFile(path, ...) puts the file: at `path`, or where the
// symbolic link there leads, also when no file is there yet. A relative link
// leads on from the link's own folder, as the kernel takes it. nullopt for a
// loop of links.
std::optional<QString> wholeFileTarget(const QString &path);

// Replaces the file at `path` by `bytes`, whole or not at all: when anything
// fails (a full disk among others), an older file stays byte for byte and no
// new file is left behind. Only a regular file is replaced (a symbolic link
// is written through); anything else at `path` is refused and left as it is.
// nullopt once written, else the reason.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);
