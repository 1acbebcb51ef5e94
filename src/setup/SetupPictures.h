#pragma once

#include <QPixmap>

// The wizard's pictures, drawn in the product's colours: the 164 x 312 picture down the
// left edge of the first and last pages, the 48 x 48 picture in the corner of the inner
// pages and the 24 x 24 folder beside the destination.
QPixmap WizardSidePicture();
QPixmap WizardCornerPicture();
QPixmap FolderPicture();
