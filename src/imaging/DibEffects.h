#pragma once

#include "imaging/DibRaster.h"

// The effect routines of frame processing. Each works in place on a raster of 24 or 32 bits
// per pixel (8-bit rasters where noted), visits rows in storage order (row 0, the bottom row
// of a frame, first) and pixels left to right. At 32 bits the fourth byte of a pixel is left
// as it is, except by InvertBytes. Coordinates beyond the picture are clamped to its edge.
// A raster without pixels is left as it is. Other depths throw std::invalid_argument.

// Makes `target` an 8-bit raster of the source's size whose palette is the black-to-white
// ramp (entry k is grey k - 1 for k = 1..254) and whose index for each pixel is
// L[B] + L[G] + L[R] with L[v] = (v * 22102) >> 16, i.e. at most 85 per channel.
// An 8-bit source contributes the colour of its palette entry.
void GrayToIndexed(const TDibRaster& source, TDibRaster& target);

// Complements every byte of the pixel memory: padding and the fourth byte of 32-bit
// pixels included. Applied twice it restores the raster.
void InvertBytes(TDibRaster& raster);

// Adds a random offset in -amplitude/2 .. amplitude/2 - 1 (amplitude 50: -25..24) to each
// channel, clamped to 0..255. `mono` draws one offset per pixel for all its channels, so the
// differences between channels survive unless one clamps; otherwise one per channel. Each
// call draws a fresh random key from a generator seeded once per thread, so every frame's
// noise differs; the offsets within a call are uniform to within 0.1 % per level.
void AddNoise(TDibRaster& raster, int amplitude, bool mono);

// `passes` in-place passes at distances 1, 2, ..., passes: each channel becomes the mean of
// the four diagonal neighbours at that distance (the pixel itself does not count), truncated.
// Samples already rewritten in the same pass are read as rewritten, which gives the blur
// its slant.
void BlurDiagonal(TDibRaster& raster, int passes);

// One in-place pass: each channel becomes (TL + TR + BL + BR - 10 C) / -6 with the four
// diagonal neighbours at `distance`, truncated towards zero and clamped to 0..255. As in the
// blur, rewritten samples are read as rewritten. Works on 8-bit rasters as intensities.
void SharpenDiagonal(TDibRaster& raster, int distance);

// In each row every channel becomes (v(x + 1) + 255 - v(x)) / 2 from the unprocessed right
// neighbour; the last pixel of a row becomes 127. Works on 8-bit rasters as intensities.
void EmbossHorizontal(TDibRaster& raster);

// Maps blue, green and red through the tables ChannelTableForAmount gives for each amount;
// at 8 bits the palette entries are mapped instead of the pixels.
void ApplyChannelTables(TDibRaster& raster, int redAmount, int greenAmount, int blueAmount);

// The whole-picture operations that capture and export apply to their 24-bit picture.
// At 8 bits they change the palette entries instead of the pixels.

// Each pixel becomes grey (21 R + 71 G + 8 B) / 100 in all three channels.
void GrayScaleLuminance(TDibRaster& raster);

// Each channel v becomes 255 - v.
void InvertChannels(TDibRaster& raster);

// Screen blend of the picture with itself: v becomes 255 - (255 - v)^2 / 256, so black
// turns (1, 1, 1) and white stays white.
void ScreenBlendSelf(TDibRaster& raster);
