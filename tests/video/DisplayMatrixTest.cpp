/*
 * Runs each row of a table of display matrices through OrientationOfDisplayMatrix and checks the
 * quarter turns and mirror flag it reports, tracing the case name on failure.
 */
#include "video/DisplayMatrix.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t One = 1 << 16;

struct MatrixCase {
    const char *name;
    int32_t a, b, c, d; // the upper 2 x 2 part: m[0], m[1], m[3], m[4]
    int quarterTurns;
    bool mirrored;
};
// A flip top to bottom counts as a left-to-right mirror plus two quarter turns, and each
// transposition as a mirror plus one or three. An off-diagonal 3000 against One is under 5%, so it
// rounds to a whole turn.
const MatrixCase kMatrices[] = {
    {"identity", One, 0, 0, One, 0, false},
    {"portrait phone: the x axis points down", 0, One, -One, 0, 1, false},
    {"upside down", -One, 0, 0, -One, 2, false},
    {"the x axis points up", 0, -One, One, 0, 3, false},
    {"mirrored left to right", -One, 0, 0, One, 0, true},
    {"mirrored top to bottom", One, 0, 0, -One, 2, true},
    {"transposed", 0, One, One, 0, 3, true},
    {"transposed the other way", 0, -One, -One, 0, 1, true},
    {"scaled turns count as turns", 0, 2 * One, -2 * One, 0, 1, false},
    {"a few degrees off goes to the nearest quarter", 3000, One, -One, 3000, 1, false},
    {"all zero says nothing", 0, 0, 0, 0, 0, false},
};

} // namespace

TEST(DisplayMatrix, QuarterTurnsAndMirror) {
    for (const auto &c : kMatrices) {
        SCOPED_TRACE(c.name);
        const int32_t matrix[9] = {c.a, c.b, 0, c.c, c.d, 0, 0, 0, 1 << 30};
        const PictureOrientation o = OrientationOfDisplayMatrix(matrix);
        EXPECT_EQ(o.QuarterTurns, c.quarterTurns);
        EXPECT_EQ(o.Mirrored, c.mirrored);
    }
}
