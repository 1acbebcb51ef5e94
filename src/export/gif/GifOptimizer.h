#pragma once

#include "export/gif/GifImage.h"

// The optimisation pass an animated GIF goes through before it is saved, one function per
// step, run in this order by OptimizeGif.

// Every colour table, global or local, is sorted by how many pixels use each entry (most
// used first, ties in table order) and loses the entries no pixel uses.
void ReorderColorTablesByUse(GifImage &image);

// From the last frame back to the second, each pixel whose colour equals the pixel at the
// same place in the frame before it (as that frame was added) becomes transparent. The
// transparent colour is the lowest-numbered entry the frame's pixels do not use; a table
// without such an entry grows by one when it has fewer than 256. A frame using all 256
// entries, placed differently from the one before it, or either of them already
// transparent, stays whole.
void MergeUnchangedPixels(GifImage &image);

// Each frame with transparency shrinks to the bounding box of its opaque pixels; a frame
// left with none is dropped and its delay goes to the frame before it.
void CropToOpaqueArea(GifImage &image);

// The looping extension stays only in a GIF of more than one frame; a graphic control
// extension without transparency goes when its delay is 0 or the GIF has a single frame.
void CleanUpExtensions(GifImage &image);

// All four steps, or the last three when the colour tables must stay as they are.
void OptimizeGif(GifImage &image, bool reorderColorTables);

// Replaces the frames' local tables by one global table of all their colours, most used
// first, keeping each frame's transparent colour free of its opaque pixels. Frames whose
// colours together exceed 256 keep their local tables. Returns whether it merged.
bool MergeIntoGlobalColorTable(GifImage &image);
