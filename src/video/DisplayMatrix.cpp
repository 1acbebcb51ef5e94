#include "video/DisplayMatrix.h"

#include <cmath>

PictureOrientation OrientationOfDisplayMatrix(const int32_t matrix[9]) {
    // The map as (x', y') = (a·x + c·y, b·x + d·y).
    double a = matrix[0], b = matrix[1];
    const double c = matrix[3], d = matrix[4];
    const double determinant = a * d - b * c;
    if (determinant == 0.0)
        return {};
    PictureOrientation o;
    o.Mirrored = determinant < 0;
    // The map is a turn after the mirror; undoing the mirror (negating the first column)
    // leaves the turn alone, whose first column is where the x axis ends up.
    if (o.Mirrored) {
        a = -a;
        b = -b;
    }
    const double quarters = std::atan2(b, a) / (M_PI / 2);
    o.QuarterTurns = ((static_cast<int>(std::lround(quarters)) % 4) + 4) % 4;
    return o;
}
