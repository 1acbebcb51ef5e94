#pragma once

#include "export/writers/PictureProvenance.h"
#include "video/VideoState.h"

#include <string>

// The provenance of the picture the decoder holds: the video at `videoPath` as probed into
// `info`, the picture's time, and its frame number by the video's timing.
PictureProvenance ProvenanceFromVideo(const VideoInfo &info, const std::string &videoPath,
                                      int64_t pictureTimeUs, bool keyFrame);
