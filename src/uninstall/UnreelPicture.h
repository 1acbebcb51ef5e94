#pragma once

#include <QPixmap>

// The 48 x 48 picture of the uninstaller's window: a film still leaving its frame.
QPixmap UnreelPicture();
