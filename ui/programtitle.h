#pragma once

#include <QString>

// The program's name as the user sees it: the title of the main window and of
// every message box (the executable is named without the blank).
inline const QString programTitle = QStringLiteral("Tobrin Varn");
