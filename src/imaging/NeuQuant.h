#pragma once

#include "imaging/DibRaster.h"
#include "imaging/Palettes.h"

// NeuQuant, the self-organising Kohonen neural-network colour quantizer of Anthony Dekker
// (1994): a one-dimensional chain of 256 neurons is trained on a sample of the picture's
// pixels, each sample pulling its best-matching neuron and, with falling strength, that
// neuron's neighbours on the chain towards its colour. A frequency bias keeps neurons from
// going unused.

// Sampling factor for a picture of `pixels` pixels: 1 below 2000 pixels, otherwise
// round((13 * pixels - 26000) / 148000 + 2) held within 1..30. A factor f trains on about
// one pixel in f.
int NeuQuantSamplingFactor(int64_t pixels);

// Learns a palette of `colours` entries (at most 256) from the picture's pixels.
ColorTable NeuQuantPalette(const TDibRaster &picture, int samplingFactor, int colours = 256);
