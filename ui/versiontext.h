#pragma once

#include <QString>
#include <QtGlobal>

// The version label's text: "Version " and the non-release version number
// divided by 100 (105 shows "Version 1.05", 120 "Version 1.2", 300 "Version 3").
QString versionText(qint32 nonReleaseVersion);
