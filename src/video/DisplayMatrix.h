#pragma once

#include "imaging/RotatePicture.h"

#include <cstdint>

// How to turn a stream's pictures upright, from the 3 x 3 display matrix a container keeps
// beside the stream (16.16 fixed point, row by row, as in the QuickTime track header). A
// picture point (x, y), counted from the top left, is shown at
// (m[0]·x + m[3]·y, m[1]·x + m[4]·y), so the upper 2 x 2 part is all that decides the
// turn; a negative determinant means the picture is also mirrored. Angles between the
// quarter turns go to the nearest one; a matrix that says nothing leaves pictures as
// they are.
PictureOrientation OrientationOfDisplayMatrix(const int32_t matrix[9]);
