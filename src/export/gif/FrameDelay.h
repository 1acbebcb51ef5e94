#pragma once

#include <string>
#include <string_view>

// The animated GIF's frame delay as read from the delay box of the export dialog.
struct FrameDelay {
    double Seconds = 0.1;
    int Hundredths = 10; // what every frame's graphic control extension carries
    std::string Text;    // Seconds in shortest decimal form, written back into the box
};

// Reads the delay box's text as a decimal number with "." as separator; a text that is not
// wholly a finite number stands for 0.1 seconds. Hundredths are rounded with ties to even
// and held within what GIF can store: 0 to 65535 (655.35 seconds).
FrameDelay ReadFrameDelay(std::string_view text);
