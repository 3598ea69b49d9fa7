#pragma once

#include <QString>

#include <optional>

// Whether a file saved at `target`, where a symbolic link at the chosen name
// leads, would write over one of the program's own files in the application
// folder: the program itself, the profile database, its journal or the
// preferences file. Files are compared as files, so a hard or symbolic link
// to one counts; so does a name that would create one of them there, as the
// journal and the preferences file are not always present. The path is taken
// as the kernel takes it, linked folders followed before any ".." after them.
// The reason in words when it would, else nullopt.
std::optional<QString> ownFileAt(const QString &target);
