#pragma once

#include <QPixmap>

// The main window's backdrop, "background.jpg" from the application's
// resources. Loaded on the first call that finds it and kept from then on;
// a null picture while it cannot be loaded.
QPixmap background();
