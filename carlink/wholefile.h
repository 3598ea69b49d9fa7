#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The reason a file must not be saved at `target`, else nullopt.
using TargetCheck = std::function<std::optional<QString>(const QString &target)>;

// Replaces the file at `path` by `bytes`, whole or not at all: when anything
// fails (a full disk among others), an older file stays byte for byte and no
// new file is left behind. Only a regular file is replaced; anything else at
// `path` is refused and left as it is. A symbolic link is written through,
// also when no file is there yet, followed as the kernel follows it: a
// relative link leads on from the link's own folder, and a loop or a chain of
// more links than the kernel follows is refused.
// `check`, when given, is asked first about where the file would go, the
// links followed once for both, and its reason refuses the write.
// nullopt once written, else the reason.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes, const TargetCheck &check = {});
