#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Replaces the file at `path` by `bytes`, whole or not at all: when anything
// fails (a full disk among others), an older file stays byte for byte and no
// new file is left behind. nullopt once written, else the system's reason.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);
