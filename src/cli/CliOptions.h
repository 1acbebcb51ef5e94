#pragma once

#include "export/ExportFormat.h"
#include "export/SerialPictureSetup.h"
#include "export/gif/AnimatedGifWriter.h"
#include "export/writers/AnimatedWebpWriter.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CliCommandKind { Help, Version, Probe, Capture, Export };

// How overwrite questions are answered: as the message window's Yes to all, No or Cancel,
// or by asking on the terminal.
enum class OverwritePolicy { Ask, All, Skip, Stop };

// The output size as the main window's size controls hold it: the video's own size, or a
// user-defined one of which either side may be left to the constrain-proportion rule.
struct SizeChoice {
    bool Original = true;
    int32_t Width = 0;  // 0: follows the height
    int32_t Height = 0; // 0: follows the width
};

// What the main window and the export dialog would hold for the same choices. Unset
// values keep their defaults, which are the windows' own.
struct CliOptions {
    CliCommandKind Command = CliCommandKind::Help;
    std::string VideoPath;               // the first video given
    std::vector<std::string> VideoPaths; // every video given; export takes several

    // probe
    bool Json = false;

    // capture
    std::string OutputFile;
    std::optional<int64_t> AtUs;

    // export
    std::optional<int64_t> StartUs;
    std::optional<int64_t> EndUs;
    double ImagesPerSecond = 1;
    ExportFormat Format = ExportFormat::Jpeg;
    std::optional<std::string> ToFolder;
    bool Quiet = false;
    int Jobs = 0;                            // 0: one worker per processor; 1: the plain serial job
    std::optional<std::string> ManifestPath; // the list of written pictures, CSV or JSON

    // capture and export
    std::optional<OverwritePolicy> Overwrite; // unset: ask on a terminal, else stop
    SizeChoice Size;
    ResizeFilter Filter = ResizeFilter::Sharpen;
    EffectKind Effect = EffectKind::None;
    SerialPictureSetup Serial;
    // Whether any serial-format option was given; a capture without one writes with the
    // writer's start-up values, as the window's first capture does.
    bool SerialOptionsGiven = false;
    AnimatedGifOptions Gif;
    AnimatedWebpOptions AniWebp; // its delay is --gif-delay's, its encoding the --webp options
};
