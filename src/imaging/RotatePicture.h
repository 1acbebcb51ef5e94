#pragma once

#include "imaging/DibRaster.h"

// How a picture must be turned to stand upright: first mirrored left to right when
// `Mirrored`, then turned clockwise by a quarter turn `QuarterTurns` times (0..3). Phones
// store portrait video as landscape pictures and say how to turn them; this is that word.
struct PictureOrientation {
    int QuarterTurns = 0;
    bool Mirrored = false;

    bool IsUpright() const { return QuarterTurns == 0 && !Mirrored; }
    int Degrees() const { return QuarterTurns * 90; }
    // A quarter or three-quarter turn swaps width and height.
    bool SwapsSides() const { return QuarterTurns % 2 != 0; }
    friend bool operator==(const PictureOrientation &, const PictureOrientation &) = default;
};

// Turns an 8-, 24- or 32-bit picture upright (see PictureOrientation); the palette comes
// along. An upright orientation leaves the picture untouched.
void TurnUpright(TDibRaster &picture, PictureOrientation orientation);
