#pragma once

// The formats an export writes: numbered still pictures, one file per frame, or one
// animated file of every frame. PictureFormat.h describes each.
enum class ExportFormat {
    Jpeg,
    Bmp,
    StillGif,
    Tga,
    Tiff,
    Pcx,
    Png,
    Icon,
    Webp,
    AnimatedGif,
    AnimatedWebp,
};
