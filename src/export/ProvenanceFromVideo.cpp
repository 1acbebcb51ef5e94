/*
 * Fills a picture's provenance from a probed video's path, creation time and location, the
 * picture's time, and the frame index that time gives at the video's frame rate.
 */
#include "export/ProvenanceFromVideo.h"

#include "video/Timing.h"

PictureProvenance ProvenanceFromVideo(const VideoInfo &info, const std::string &videoPath,
                                      int64_t pictureTimeUs, bool keyFrame) {
    PictureProvenance p;
    p.SourcePath = videoPath;
    p.PictureTimeUs = pictureTimeUs;
    p.FrameNumber = TimeToFrameIndex(pictureTimeUs, info.FramesPerSecond);
    p.KeyFrame = keyFrame;
    p.CreationTimeUs = info.CreationTimeUs;
    p.Location = info.Location;
    return p;
}
