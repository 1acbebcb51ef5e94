// Provenance written into JPEG, PNG and TIFF files, read back with exiftool.

#include "export/writers/JpegWriter.h"
#include "export/writers/PngWriter.h"
#include "export/writers/TiffWriter.h"

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using ProvenanceFiles = ScratchFolder;

// exiftool's reading of the named tags, one per line ("-" for a missing tag), with
// numbers as numbers (signed decimal degrees for the position).
std::vector<std::string> ExifTool(const std::string &path, const std::vector<std::string> &tags) {
    // -f keeps one output line per requested tag even when it is absent, so values line up with
    // tags by position; -s3 drops tag names; the filename charset lets exiftool open the non-ASCII
    // path.
    std::string command = "exiftool -n -f -s3 -charset filename=utf8";
    for (const auto &t : tags)
        command += " -" + t;
    std::istringstream out(RunCommand(command + " " + Quote(path)));
    std::vector<std::string> values;
    for (std::string line; std::getline(out, line);)
        values.push_back(line);
    return values;
}

// The source path has a space and non-ASCII letters to exercise text encoding. Capture time is the
// creation time advanced by the picture time: 07:08:09.250 plus 62.345678 s is 07:09:11.595678,
// expected as whole seconds plus a 595 sub-second field.
PictureProvenance FullProvenance() {
    return {.SourcePath = "/home/me/vidéo ü.mp4",
            .PictureTimeUs = 62345678,
            .FrameNumber = 1558,
            .CreationTimeUs = 1714979289250000LL, // 2024-05-06 07:08:09.250 UTC
            .Location = "-33.8688+151.2093+35.000000/"};
}

const char *const kDescription = "vidéo ü.mp4, 00:01:02.346, frame 1558";

IndexedPicture Indexed() {
    // Two colours alternating by column, so the PNG and palette TIFF writers get an indexed
    // picture.
    return MakeIndexed(6, 4, {{0, 0, 0}, {255, 0, 0}}, [](int x, int) { return x % 2; });
}

struct FormatCase {
    const char *name;
    const char *file;
    std::function<void(const std::string &, const PictureProvenance &)> write;
    // Queried alone when container time and location are absent.
    const char *descriptionTag;
    std::vector<std::string> textTags; // source or description, and the time
    // Paired with textTags by position, the order in which ExifTool returns values.
    std::vector<std::string> expected;
    // Whether latitude, longitude and altitude must read back as GPS tags; PNG keeps the location
    // only as its text.
    bool hasGps;
};

std::vector<FormatCase> Formats() {
    // Only the JPEG writer takes these fields, copied into its lambda; they are expected back as
    // Make and Software.
    const ExifFields program{"Brio", "Tessaline", "Quillmere", true};
    return {
        {"JPEG",
         "p.jpg",
         [=](const std::string &path, const PictureProvenance &p) {
             WriteJpeg(MakePicture(8, 8, Gradient), 80, program, path, p);
         },
         "EXIF:ImageDescription",
         {"EXIF:ImageDescription", "EXIF:DateTimeOriginal", "EXIF:SubSecTimeOriginal",
          "EXIF:OffsetTimeOriginal", "EXIF:Make", "EXIF:Software"},
         {kDescription, "2024:05:06 07:09:11", "595", "+00:00", "Brio", "Quillmere"},
         true},
        {"PNG",
         "p.png",
         [](const std::string &path, const PictureProvenance &p) {
             WritePng(Indexed(), 6, path, p);
         },
         "PNG:Description",
         {"PNG:Source", "PNG:Description", "PNG:CreationTime", "PNG:Location"},
         {"vidéo ü.mp4", kDescription, "2024-05-06T07:09:11.595Z", "-33.8688+151.2093+35.000000/"},
         false},
        {"TIFF, true colour",
         "p.tif",
         [](const std::string &path, const PictureProvenance &p) {
             WriteTiff(MakePicture(8, 8, Gradient), TiffCompression::Lzw, 80, path, p);
         },
         "IFD0:ImageDescription",
         {"IFD0:DocumentName", "IFD0:ImageDescription", "ExifIFD:DateTimeOriginal",
          "ExifIFD:SubSecTimeOriginal"},
         {"vidéo ü.mp4", kDescription, "2024:05:06 07:09:11", "595"},
         true},
        {"TIFF, palette",
         "p8.tif",
         [](const std::string &path, const PictureProvenance &p) {
             WriteTiff(Indexed(), 8, TiffCompression::Deflate, path, p);
         },
         "IFD0:ImageDescription",
         {"IFD0:DocumentName", "IFD0:ImageDescription", "ExifIFD:DateTimeOriginal"},
         {"vidéo ü.mp4", kDescription, "2024:05:06 07:09:11"},
         true},
    };
}

} // namespace

TEST_F(ProvenanceFiles, EveryFormatSaysWhereItCameFrom) {
    for (const auto &c : Formats()) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.file);
        c.write(path, FullProvenance());
        // Comparing whole vectors checks the values and also that no tag is missing or extra.
        EXPECT_EQ(ExifTool(path, c.textTags), c.expected);
        if (c.hasGps) {
            // Composite tags give signed decimal degrees whatever the storage, so they compare
            // directly with the Location string.
            const auto gps = ExifTool(
                path, {"Composite:GPSLatitude", "Composite:GPSLongitude", "Composite:GPSAltitude"});
            // ASSERT ends this case before a short result could be indexed.
            ASSERT_EQ(gps.size(), 3u);
            EXPECT_NEAR(std::stod(gps[0]), -33.8688, 1e-6);
            EXPECT_NEAR(std::stod(gps[1]), 151.2093, 1e-6);
            EXPECT_NEAR(std::stod(gps[2]), 35.0, 1e-6);
        }
        // The picture itself is still there for an image library.
        EXPECT_GT(ReadWithMagick(path).Width, 0);
    }
}

TEST_F(ProvenanceFiles, WhatTheVideoDoesNotSayIsLeftOut) {
    PictureProvenance plain = FullProvenance();
    // With no creation time there is nothing to add the picture time to, and with no location
    // nothing to turn into GPS or a PNG Location.
    plain.CreationTimeUs.reset();
    plain.Location.clear();
    for (const auto &c : Formats()) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.file);
        c.write(path, plain);
        // Tag names without a group match wherever the tag sits, so one list covers every format.
        const auto tags = ExifTool(path, {"DateTimeOriginal", "SubSecTimeOriginal",
                                          "PNG:CreationTime", "GPSLatitude", "PNG:Location"});
        EXPECT_EQ(tags, std::vector<std::string>(5, "-"));
        // The description needs nothing from the container.
        EXPECT_EQ(ExifTool(path, {c.descriptionTag}), std::vector<std::string>{kDescription});
    }
}

TEST_F(ProvenanceFiles, NoProvenanceAddsNothing) {
    for (const auto &c : Formats()) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.file);
        // An empty provenance must leave out even the description and source.
        c.write(path, PictureProvenance{});
        EXPECT_EQ(ExifTool(path, {"ImageDescription", "DocumentName", "PNG:Source",
                                  "DateTimeOriginal", "GPSVersionID"}),
                  std::vector<std::string>(5, "-"));
    }
}
