#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where a written picture came from, for the writers to record in the file beside the
// picture itself and for the picture list. A provenance without a source is none, and
// adds nothing to a file.
struct PictureProvenance {
    std::string SourcePath;                // the video's path
    int64_t PictureTimeUs = 0;             // the picture's time in the video
    int64_t FrameNumber = 0;               // its frame number by the video's timing
    bool KeyFrame = false;                 // whether the decoded picture was a key frame
    std::optional<int64_t> CreationTimeUs; // the video's, µs since 1970-01-01 UTC
    std::string Location;                  // the video's ISO 6709 location, "" when none

    bool Present() const { return !SourcePath.empty(); }
    // The video's file name without its folder: a picture passed on to someone else
    // should not tell them how the sender's disk is laid out.
    std::string SourceName() const;
};

// A position on the earth, in degrees north and east, and metres above sea level.
struct GeoPosition {
    double Latitude = 0;
    double Longitude = 0;
    std::optional<double> Altitude;
};

// Reads an ISO 6709 position as containers carry it: signed latitude and longitude in
// degrees ("+48.8584+002.2945"), in degrees and minutes ("+4851.50+00217.67") or in
// degrees, minutes and seconds ("+485130+0021740"), an optional altitude, and a closing
// "/" or "CRS..." part. Nothing for text that is no such position or lies off the globe.
std::optional<GeoPosition> ParseIso6709(const std::string &text);

// "clip.mp4, 00:01:02.345, frame 1558": the source, the picture's time as hh:mm:ss.mmm
// and its frame number.
std::string ProvenanceDescription(const PictureProvenance &provenance);

// When the picture was taken: the video's creation time plus the picture's time. Nothing
// when the video does not say when it was made.
std::optional<int64_t> PictureTakenUs(const PictureProvenance &provenance);

// A moment (µs since 1970 UTC) in the forms the files want: "2024:05:06 07:08:09" (EXIF),
// the milliseconds "250" (EXIF sub-seconds) and "2024-05-06T07:08:09.250Z" (ISO 8601).
std::string ExifDateTime(int64_t momentUs);
std::string ExifSubSeconds(int64_t momentUs);
std::string IsoDateTime(int64_t momentUs);
