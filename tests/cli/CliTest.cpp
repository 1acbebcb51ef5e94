// Runs the real stillreel-cli on fixture videos and checks what it prints and writes. The
// pictures are read back with the ffmpeg tool, an independent reader, and the frame number
// each fixture picture carries tells which frame a file received.

#include "fixtures/SmallDisk.h"
#include "fixtures/VideoFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Path of the program under test, built from the STILLREEL_BIN_DIR macro the build defines. Run
// and StartCli put it in front of their arguments, and the ldd test inspects it directly.
const std::string kCli = std::string(STILLREEL_BIN_DIR) + "/stillreel-cli";

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing log or picture shows up as a failed comparison rather than an exception.
std::string ReadText(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One finished run of the program as Run collects it: the status RunProgram returns and the log
// the run wrote.
struct CliRun {
    // Stays -1 only if never filled in; Run always sets it from RunProgram's result.
    int Status = -1;
    std::string Output; // standard output and standard error together
};

// A fresh folder per test, holding a copy of the video so "Original Folder" writes there.
class Cli : public ::testing::Test {
  protected:
    // The folder is named after suite and test, e.g. cli/Cli.OverwriteModes under the fixture
    // folder, so tests never share files. Removing it first means output left by an earlier run of
    // the same test can neither satisfy nor break the checks.
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::path(fixtures::FixtureFolder()) / "cli" /
                 (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }

    // The file name matters because the program derives picture names from it, e.g. clip0.jpg from
    // clip.avi. Any earlier copy is replaced, and the returned path is what tests pass on the
    // command line.
    std::string CopyVideo(const std::string &fixture, const std::string &name = "clip.avi") {
        const fs::path target = Folder / name;
        fs::copy_file(fixture, target, fs::copy_options::overwrite_existing);
        return target.string();
    }

    // Takes the arguments by value so the program path can go in front without touching the
    // caller's vector. Output goes to cli.log in the test folder and is read back after RunProgram
    // returns.
    CliRun Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), kCli);
        CliRun run;
        const std::string log = (Folder / "cli.log").string();
        run.Status = fixtures::RunProgram(arguments, log);
        run.Output = ReadText(log);
        return run;
    }

    // The files of the folder with this extension, sorted by name.
    std::vector<std::string> Files(const std::string &extension, const fs::path &in = {}) {
        // An empty `in` means the test folder itself. The extension includes its dot, as ".jpg",
        // and the listing is not recursive, so pictures in a sub-folder such as out are found only
        // by passing that folder. Sorting is plain byte order, so clip-20.jpg sorts before
        // clip0.jpg.
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(in.empty() ? Folder : in))
            if (entry.path().extension() == extension)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Set by SetUp before each test; every copy, log and output of the test lives under it.
    fs::path Folder;
};

// Reads a P6 portable pixmap into a 24-bit bottom-up raster.
TDibRaster ReadPpm(const fs::path &file) {
    // PPM stores rows top to bottom as R, G, B; the loop below turns them into the raster's
    // bottom-up B, G, R layout. A header that is not P6, has no positive size or has a maximum
    // other than 255 gives back an unallocated raster.
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // One whitespace byte follows the maximum value in the header; reading it off keeps the pixel
    // bytes aligned from the first one.
    in.get();
    TDibRaster picture;
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255)
        return picture;
    // 24 bits a pixel matches the 3 bytes per pixel ffmpeg writes with -pix_fmt rgb24 and
    // ImageMagick writes with -depth 8.
    picture.Allocate(width, height, 24);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        in.read(reinterpret_cast<char *>(row.data()), static_cast<std::streamsize>(row.size()));
        // Example: in a 240-row picture the file's first row (y = 0) goes to raster row 239 and
        // its last row goes to raster row 0.
        uint8_t *target = picture.Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // Red and blue trade places: file byte 0 (red) goes to target byte 2, and file byte 2
            // (blue) goes to target byte 0. Green stays in the middle.
            target[3 * x] = row[3 * x + 2];
            target[3 * x + 1] = row[3 * x + 1];
            target[3 * x + 2] = row[3 * x];
        }
    }
    return picture;
}

// Every picture of a file (one, or each frame of an animated GIF) as the ffmpeg tool reads
// it.
std::vector<TDibRaster> ReadPictures(const fs::path &file) {
    // Numbers the calls within this process, so two reads in one test never share a scratch
    // folder, e.g. <pid>-1 and <pid>-2.
    static int reads = 0;
    // ctest runs each test in its own process, side by side: the process id keeps their
    // scratch folders apart.
    const fs::path frames = fs::path(fixtures::FixtureFolder()) / "cli-reads" /
                            (std::to_string(getpid()) + "-" + std::to_string(++reads));
    fs::remove_all(frames);
    fs::create_directories(frames);
    // -vsync 0 passes each decoded frame through without dropping or repeating any to fit a rate,
    // so an animated GIF gives exactly one file per stored frame. rgb24 turns every source format
    // into a P6 file that ReadPpm accepts.
    const int status =
        fixtures::RunProgram({"ffmpeg", "-v", "error", "-i", file.string(), "-vsync", "0",
                              "-pix_fmt", "rgb24", (frames / "%04d.ppm").string()});
    std::vector<TDibRaster> pictures;
    // If ffmpeg fails, as on an unreadable file, the result is empty and callers see no pictures.
    if (status != 0)
        return pictures;
    // ffmpeg numbers its output files from 1. to_string(10000 + i).substr(1) builds the same
    // four-digit name as %04d: i = 7 gives "10007", then "0007". Reading stops at the first number
    // with no file.
    for (int i = 1; fs::exists(frames / (std::to_string(10000 + i).substr(1) + ".ppm")); ++i)
        pictures.push_back(ReadPpm(frames / (std::to_string(10000 + i).substr(1) + ".ppm")));
    return pictures;
}

// The first picture of a file, or an empty raster when ffmpeg read nothing.
TDibRaster ReadPicture(const fs::path &file) {
    auto pictures = ReadPictures(file);
    return pictures.empty() ? TDibRaster{} : pictures.front();
}

// The frame number drawn into the file's first picture. Most frame expectations below go through
// this or through ReadFrameNumber directly.
int FrameOf(const fs::path &file) {
    return fixtures::ReadFrameNumber(ReadPicture(file));
}

// Frame numbers in the order of `names`. Callers pass the sorted list from Files, so the result
// follows the picture names.
std::vector<int> FramesOf(const fs::path &folder, const std::vector<std::string> &names) {
    std::vector<int> frames;
    for (const auto &name : names)
        frames.push_back(FrameOf(folder / name));
    return frames;
}

TEST_F(Cli, ProbePrintsWhatTheMainWindowShows) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    const CliRun run = Run({"probe", video});
    EXPECT_EQ(run.Status, 0) << run.Output;
    // The whole text output must match exactly: 12 s at 25 frames a second is 300 frames, and 320
    // / 240 gives the 1.33 : 1 shown.
    EXPECT_EQ(run.Output, "Duration:      00:00:12:000\n"
                          "Total frames:  300\n"
                          "Size:          320 x 240\n"
                          "Aspect:        1.33 : 1\n"
                          "Frame Rate:    25 FPS\n");

    // The JSON form is checked field by field, not as one text, so field order and spacing are not
    // fixed beyond these fragments. FrameIntervalUs 40000 is 1 000 000 µs / 25.
    const CliRun json = Run({"probe", video, "--json"});
    EXPECT_EQ(json.Status, 0) << json.Output;
    for (const char *field :
         {"\"DurationUs\": 12000000", "\"Width\": 320", "\"Height\": 240",
          "\"FramesPerSecond\": 25", "\"TotalFrames\": 300", "\"FrameIntervalUs\": 40000"})
        EXPECT_NE(json.Output.find(field), std::string::npos) << field << " in " << json.Output;
    // The output must begin with the object's brace, so no other line comes before the JSON.
    EXPECT_EQ(json.Output.front(), '{');
}

TEST_F(Cli, ProbeOfOddFiles) {
    // 29.97 frames per second count as 29; above 30 as 25.
    const CliRun ntsc = Run({"probe", fixtures::Rate2997()});
    EXPECT_EQ(ntsc.Status, 0) << ntsc.Output;
    EXPECT_NE(ntsc.Output.find("Frame Rate:    29 FPS"), std::string::npos) << ntsc.Output;
    const CliRun fast = Run({"probe", fixtures::Rate60()});
    EXPECT_NE(fast.Output.find("Frame Rate:    25 FPS"), std::string::npos) << fast.Output;

    // Sound alone opens but has no picture: a failure, in either form, with no made-up size.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        std::vector<std::string> arguments = {"probe", fixtures::AudioOnly()};
        if (json)
            arguments.push_back("--json");
        const CliRun audio = Run(arguments);
        // Exit status 1 and exactly this one line, the same in both forms, so --json prints no
        // object at all for a file without video.
        EXPECT_EQ(audio.Status, 1) << audio.Output;
        EXPECT_EQ(audio.Output,
                  "stillreel-cli: " + fixtures::AudioOnly() + ": the file has no video stream\n");
    }

    // The program's text first, then which case it was.
    for (const auto &[bad, why] : {std::pair{fixtures::RandomBytes(), "The file is not a video."},
                                   std::pair{fixtures::ZeroByte(), "The file is empty."}}) {
        SCOPED_TRACE(bad);
        const CliRun run = Run({"probe", bad});
        EXPECT_EQ(run.Status, 1);
        // Only the order is fixed: the program's own message must come somewhere before the line
        // that names the case. Other lines may surround them.
        const size_t text = run.Output.find("Can not be recognize the video format!");
        EXPECT_NE(text, std::string::npos) << run.Output;
        const size_t line = run.Output.find(std::string("\nstillreel-cli: ") + why + "\n");
        EXPECT_NE(line, std::string::npos) << run.Output;
        EXPECT_GT(line, text);
    }
    // A path in the fresh test folder that is never created.
    const CliRun missing = Run({"probe", (Folder / "nothing-here.avi").string()});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Output.find("no such file"), std::string::npos) << missing.Output;
}

TEST_F(Cli, ExportedFilesHoldTheFramesOfTheirTimes) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());

    // The run seeks to the start first, which leaves the second picture; each later one is
    // the first frame at or after start + k steps.
    const CliRun run = Run({"export", video, "--end", "10", "--quiet"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    // With no --ips the test expects one picture a second, so --end 10 gives 10 pictures. Ten
    // names take two digits, clip00 to clip09.
    const auto names = Files(".jpg");
    EXPECT_EQ(names, (std::vector<std::string>{
                         "clip00.jpg", "clip01.jpg", "clip02.jpg", "clip03.jpg", "clip04.jpg",
                         "clip05.jpg", "clip06.jpg", "clip07.jpg", "clip08.jpg", "clip09.jpg"}));
    // Frames 25 apart are whole seconds at 25 frames a second. Only the first, frame 1, is the
    // picture after the start rather than the frame at it.
    EXPECT_EQ(FramesOf(Folder, names),
              (std::vector<int>{1, 25, 50, 75, 100, 125, 150, 175, 200, 225}));

    // A work area off the start, in clock form, at two pictures a second, into a folder.
    const fs::path out = Folder / "out";
    // "00:00:02.500" and "4.5" are two spellings of a time. Two pictures a second from 2.5 s to
    // 4.5 s gives four pictures, named with one digit, clip0 to clip3, in the folder out.
    const CliRun half = Run({"export", video, "--start", "00:00:02.500", "--end", "4.5", "--ips",
                             "2", "--to", out.string(), "--format", "png", "--quiet"});
    ASSERT_EQ(half.Status, 0) << half.Output;
    const auto pngs = Files(".png", out);
    EXPECT_EQ(pngs, (std::vector<std::string>{"clip0.png", "clip1.png", "clip2.png", "clip3.png"}));
    // 75 and 100 are 3 s and 4 s times 25. 88 is the first frame at or after 3.5 s, which is 87.5
    // frames in.
    EXPECT_EQ(FramesOf(out, pngs), (std::vector<int>{64, 75, 88, 100}));

    // Past the last frame the decoder has nothing more to give: the last picture is not
    // written again, and the video is whole, so the run succeeds.
    const fs::path tail = Folder / "tail";
    // From 11.5 s to the end at 25 pictures a second, the test expects eleven files, frames 289 to
    // 299. Frame 299 is the last of the 300.
    const CliRun end =
        Run({"export", video, "--start", "11.5", "--ips", "25", "--to", tail.string(), "--quiet"});
    ASSERT_EQ(end.Status, 0) << end.Output;
    EXPECT_EQ(FramesOf(tail, Files(".jpg", tail)),
              (std::vector<int>{289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299}));
}

TEST_F(Cli, PictureOptionsReachTheFiles) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    struct Case {
        const char *name;
        std::vector<std::string> options;
        const char *extension;
        int width, height;
    };
    // Expected sizes follow the 320 x 240 source. A width of 160 keeps 4:3 at 120 rows, and 60
    // rows gives 80 wide. Two given sides are used as they are, even against the proportions, as
    // in 200 x 100. Cases without --size, or with "original", keep 320 x 240.
    const Case cases[] = {
        {"width only follows the proportions", {"--size", "160x"}, ".jpg", 160, 120},
        {"height only follows the proportions",
         {"--size", "x60", "--format", "bmp"},
         ".bmp",
         80,
         60},
        {"both sides",
         {"--size", "200x100", "--format", "tif", "--tif-compression", "lzw"},
         ".tif",
         200,
         100},
        {"256-colour TGA", {"--format", "tga", "--tga", "256", "--tga-rle"}, ".tga", 320, 240},
        {"still GIF pictures", {"--format", "gif", "--filter", "sawtooth"}, ".gif", 320, 240},
        {"PCX", {"--format", "pcx", "--size", "original"}, ".pcx", 320, 240},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to a folder named after it, so Files sees only that case's pictures.
        const fs::path out = Folder / c.name;
        // --end 2 at one picture a second makes exactly two files, so names[1], the picture at 1
        // s, must carry frame 25.
        std::vector<std::string> arguments = {"export", video,  "--end",      "2", "--ips",
                                              "1",      "--to", out.string(), "-q"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = Run(arguments);
        ASSERT_EQ(run.Status, 0) << run.Output;
        const auto names = Files(c.extension, out);
        ASSERT_EQ(names.size(), 2u);
        const TDibRaster picture = ReadPicture(out / names[1]);
        EXPECT_EQ(picture.Width, c.width);
        EXPECT_EQ(picture.Height, c.height);
        EXPECT_EQ(fixtures::ReadFrameNumber(picture), 25);
    }

    // An effect by its caption in any case: "Invert" turns the picture into its negative.
    const fs::path plain = Folder / "plain", inverted = Folder / "inverted";
    // --end 1 gives a single picture, clip0.bmp, in each folder. The two runs differ only by the
    // effect.
    ASSERT_EQ(Run({"export", video, "--end", "1", "--format", "bmp", "--to", plain.string(), "-q"})
                  .Status,
              0);
    ASSERT_EQ(Run({"export", video, "--end", "1", "--format", "bmp", "--effect", "iNVERT", "--to",
                   inverted.string(), "-q"})
                  .Status,
              0);
    const TDibRaster a = ReadPicture(plain / "clip0.bmp");
    const TDibRaster b = ReadPicture(inverted / "clip0.bmp");
    ASSERT_EQ(a.Width, b.Width);
    // Green is byte 1 of a pixel in both BGR and RGB order, so the check does not depend on
    // channel order. Inverting turns a value v into 255 - v, so each pair sums to 255. The points
    // are corners and middle of the 320 x 240 picture.
    for (int y : {0, 100, 239})
        for (int x : {0, 160, 319})
            EXPECT_EQ(a.Row(y)[3 * x + 1] + b.Row(y)[3 * x + 1], 255) << x << "," << y;
}

// The frames of an animated WebP as ImageMagick composes them; ffmpeg reads only stills.
std::vector<TDibRaster> ReadWebpAnimation(const fs::path &file) {
    // Same scratch-folder scheme as ReadPictures, in a folder of its own.
    static int reads = 0;
    const fs::path frames = fs::path(fixtures::FixtureFolder()) / "cli-webp-reads" /
                            (std::to_string(::getpid()) + "-" + std::to_string(++reads));
    fs::remove_all(frames);
    fs::create_directories(frames);
    std::vector<TDibRaster> pictures;
    // -coalesce makes each frame a whole picture rather than only the part that changed. -depth 8
    // keeps one byte a sample, so ReadPpm's check for a maximum of 255 passes. ImageMagick numbers
    // its files from 0, hence the loop start below.
    if (fixtures::RunProgram({"convert", file.string(), "-coalesce", "-depth", "8",
                              (frames / "%04d.ppm").string()}) != 0)
        return pictures;
    for (int i = 0; fs::exists(frames / (std::to_string(10000 + i).substr(1) + ".ppm")); ++i)
        pictures.push_back(ReadPpm(frames / (std::to_string(10000 + i).substr(1) + ".ppm")));
    return pictures;
}

TEST_F(Cli, WebpPicturesTakeTheirQualityOrKeepEveryPixel) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    struct Case {
        const char *name;
        std::vector<std::string> options;
        const char *format; // webpinfo's word for the bitstream
    };
    const Case cases[] = {
        {"quality 5", {"--webp-quality", "5"}, "Lossy"},
        {"quality 95", {"--webp-quality", "95"}, "Lossy"},
        {"lossless", {"--webp-lossless"}, "Lossless"},
    };
    // The cases run from the smallest expected file to the largest. Starting from 0, the first
    // case needs only a non-empty file, and each later case must be larger than the one before it,
    // so the order of the cases is part of the check.
    uintmax_t previous = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = Folder / c.name;
        // With no --ips, --end 2 gives clip0 and clip1, frames 1 and 25.
        std::vector<std::string> arguments = {"export",     video,      "--end", "2", "--to",
                                              out.string(), "--format", "webp",  "-q"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Run(arguments).Status, 0);
        EXPECT_EQ(FramesOf(out, {"clip0.webp", "clip1.webp"}), (std::vector<int>{1, 25}));
        const std::string info = fs::path(out / "clip1.info").string();
        // webpinfo's report is written to a file beside the pictures. Its "Format:" line tells
        // lossy bitstreams from lossless ones.
        ASSERT_EQ(fixtures::RunProgram({"webpinfo", (out / "clip1.webp").string()}, info), 0);
        EXPECT_NE(ReadText(info).find(std::string("Format: ") + c.format), std::string::npos)
            << ReadText(info);
        const uintmax_t size = fs::file_size(out / "clip1.webp");
        EXPECT_GT(size, previous) << "more quality, or every pixel, takes more bytes";
        previous = size;
    }
}

TEST_F(Cli, AnimatedWebpHoldsEveryFrameInOrder) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // Two pictures a second up to 3 s gives six frames, at 0, 0.5, ..., 2.5 s. The first is the
    // picture after the start, frame 1. 0.5 s is 12.5 frames, and the first frame at or after it
    // is 13; likewise 1.5 s gives 38 and 2.5 s gives 63.
    const CliRun run = Run({"export", video, "--end", "3", "--ips", "2", "--format", "aniwebp",
                            "--size", "160x", "--gif-delay", "0.5", "--webp-lossless"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    // With no --to, the animation goes next to the video, named after it with the .webp extension.
    const fs::path file = Folder / "clip.webp";
    EXPECT_NE(run.Output.find("Saved animated WebP " + file.string() + " (6 frames)"),
              std::string::npos)
        << run.Output;
    const auto pictures = ReadWebpAnimation(file);
    std::vector<int> frames;
    for (const auto &picture : pictures)
        frames.push_back(fixtures::ReadFrameNumber(picture));
    EXPECT_EQ(frames, (std::vector<int>{1, 13, 25, 38, 50, 63}));
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0].Width, 160);
    EXPECT_EQ(pictures[0].Height, 120);
    const std::string info = (Folder / "clip.info").string();
    // webpmux -info describes the container. A loop count of 0 means the animation repeats without
    // end, and no frame may be listed as lossy because --webp-lossless was given.
    ASSERT_EQ(fixtures::RunProgram({"webpmux", "-info", file.string()}, info), 0);
    EXPECT_NE(ReadText(info).find("Loop Count : 0"), std::string::npos) << ReadText(info);
    EXPECT_NE(ReadText(info).find("Number of frames: 6"), std::string::npos) << ReadText(info);
    EXPECT_EQ(ReadText(info).find(" lossy"), std::string::npos) << ReadText(info);
}

TEST_F(Cli, AnimatedGifHoldsEveryFrameInOrder) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // The same picture times as the WebP test; win256 is one of the --gif-quality values the usage
    // test lists.
    const CliRun run = Run({"export", video, "--end", "3", "--ips", "2", "--format", "anigif",
                            "--size", "160x", "--gif-quality", "win256", "--gif-delay", "0.5"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("Saved animated GIF " + (Folder / "clip.gif").string()),
              std::string::npos)
        << run.Output;
    // ffmpeg reads every frame of the GIF, so the frame list checks both count and order.
    const auto pictures = ReadPictures(Folder / "clip.gif");
    std::vector<int> frames;
    for (const auto &picture : pictures)
        frames.push_back(fixtures::ReadFrameNumber(picture));
    EXPECT_EQ(frames, (std::vector<int>{1, 13, 25, 38, 50, 63}));
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0].Width, 160);
    EXPECT_EQ(pictures[0].Height, 120);
}

// The worker threads must write exactly what the single-threaded job writes.
TEST_F(Cli, WorkerThreadsWriteWhatTheSerialJobWrites) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // Each choice pairs a format with its options. The last three produce animations or WebP,
    // where the pictures of all workers must come out exactly as the serial job makes them.
    const std::vector<std::vector<std::string>> choices = {
        {"--format", "jpg", "--size", "200x", "--effect", "emboss"},
        {"--format", "png", "--filter", "smooth", "--size", "x100"},
        {"--format", "bmp", "--bmp", "bw-dither", "--effect", "blur"},
        {"--format", "ico", "--ico-size", "64", "--ico-colors", "16m"},
        {"--format", "anigif", "--size", "160x", "--gif-quality", "best"},
        {"--format", "anigif", "--size", "160x", "--gif-quality", "web216", "--gif-dither", "off"},
        {"--format", "webp", "--webp-quality", "60", "--size", "x100"},
        {"--format", "aniwebp", "--size", "160x", "--gif-delay", "0.25"},
    };
    for (size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(choices[i][1] + " " + std::to_string(i));
        const fs::path serial = Folder / ("serial" + std::to_string(i));
        const fs::path parallel = Folder / ("parallel" + std::to_string(i));
        // The same export runs twice, once with one worker and once with four, each into its own
        // folder.
        for (const auto &[folder, jobs] : {std::pair{serial, "1"}, std::pair{parallel, "4"}}) {
            // --end 6 at five pictures a second: 30 pictures to share among the workers.
            std::vector<std::string> arguments = {"export", video, "--end", "6",
                                                  "--ips",  "5",   "--to",  folder.string(),
                                                  "--jobs", jobs,  "-q"};
            arguments.insert(arguments.end(), choices[i].begin(), choices[i].end());
            ASSERT_EQ(Run(arguments).Status, 0);
        }
        std::vector<std::string> serialNames, parallelNames;
        // Every file counts, not one extension, so an extra or missing file of any kind fails the
        // comparison.
        for (const auto &entry : fs::directory_iterator(serial))
            serialNames.push_back(entry.path().filename().string());
        for (const auto &entry : fs::directory_iterator(parallel))
            parallelNames.push_back(entry.path().filename().string());
        std::sort(serialNames.begin(), serialNames.end());
        std::sort(parallelNames.begin(), parallelNames.end());
        ASSERT_FALSE(serialNames.empty());
        EXPECT_EQ(serialNames, parallelNames);
        // Byte-for-byte equality, stricter than equal frame numbers.
        for (const auto &name : serialNames)
            EXPECT_TRUE(ReadText(serial / name) == ReadText(parallel / name)) << name;
    }
}

TEST_F(Cli, OverwriteModes) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    const fs::path existing = Folder / "clip1.jpg";
    // Leaves no pictures except clip1.jpg, the name of the second picture, as a small text file
    // with known contents.
    const auto reset = [&] {
        for (const auto &name : Files(".jpg"))
            fs::remove(Folder / name);
        std::ofstream(existing) << "keep me";
    };
    // Three pictures at the default one a second: clip0 to clip2, frames 1, 25 and 50.
    const std::vector<std::string> export3 = {"export", video, "--end", "3", "-q"};
    // An empty mode leaves --overwrite out, which tests the default.
    const auto with = [&](const std::string &mode) {
        auto arguments = export3;
        if (!mode.empty()) {
            arguments.push_back("--overwrite");
            arguments.push_back(mode);
        }
        return arguments;
    };

    // Without a terminal the run stops at the first existing file; what came before stays.
    reset();
    // clip0.jpg is written, then clip1.jpg is found taken, so clip2.jpg never appears.
    CliRun run = Run(with(""));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Output.find(existing.string() + " already exists"), std::string::npos)
        << run.Output;
    EXPECT_EQ(ReadText(existing), "keep me");
    EXPECT_EQ(Files(".jpg"), (std::vector<std::string>{"clip0.jpg", "clip1.jpg"}));

    reset();
    // An explicit stop ends the run as the default does.
    EXPECT_EQ(Run(with("stop")).Status, 1);
    EXPECT_EQ(Files(".jpg"), (std::vector<std::string>{"clip0.jpg", "clip1.jpg"}));

    // No keeps the file, and the next file still gets its own frame.
    reset();
    run = Run(with("skip"));
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_EQ(ReadText(existing), "keep me");
    EXPECT_EQ(Files(".jpg"), (std::vector<std::string>{"clip0.jpg", "clip1.jpg", "clip2.jpg"}));
    // clip2.jpg is the picture at 2 s: 2 x 25 = 50.
    EXPECT_EQ(FrameOf(Folder / "clip2.jpg"), 50);

    reset();
    run = Run(with("all"));
    EXPECT_EQ(run.Status, 0) << run.Output;
    // all replaces the text file with the picture at 1 s.
    EXPECT_EQ(FrameOf(existing), 25);

    // "ask" without a terminal to ask on stops rather than guess.
    reset();
    EXPECT_EQ(Run(with("ask")).Status, 1);
    EXPECT_EQ(ReadText(existing), "keep me");
}

TEST_F(Cli, CaptureWritesEveryFormatByExtension) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    struct Case {
        const char *file;
        std::vector<std::string> options;
        int width, height, frame;
    };
    // The first picture is on screen after opening; --at shows the picture after the
    // first one that reached the time, as a click on the position bar does.
    const Case cases[] = {
        {"first.png", {}, 320, 240, 0},
        {"at4.jpg", {"--at", "4"}, 320, 240, 101},
        {"small.bmp", {"--at", "00:00:02", "--size", "160x"}, 160, 120, 51},
        {"tiff.tif", {"--at", "1"}, 320, 240, 26},
        {"still.gif", {"--at", "1"}, 320, 240, 26},
        {"targa.tga", {"--at", "1"}, 320, 240, 26},
        {"pixmap.ppm", {"--at", "1"}, 320, 240, 26},
        {"paint.pcx", {"--at", "1"}, 320, 240, 26},
        {"jpeg2000.jp2", {"--at", "1"}, 320, 240, 26},
    };
    // The rule above in numbers: --at 4 reaches frame 4 x 25 = 100 and captures the picture after
    // it, 101. --at 1 gives 26 and --at 00:00:02 gives 51. The format follows only the output's
    // extension; no --format is given.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> arguments = {"capture", video, "-o", (Folder / c.file).string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = Run(arguments);
        ASSERT_EQ(run.Status, 0) << run.Output;
        const TDibRaster picture = ReadPicture(Folder / c.file);
        EXPECT_EQ(picture.Width, c.width);
        EXPECT_EQ(picture.Height, c.height);
        EXPECT_EQ(fixtures::ReadFrameNumber(picture), c.frame);
    }

    // An icon is squeezed to its square size.
    ASSERT_EQ(
        Run({"capture", video, "-o", (Folder / "icon.ico").string(), "--ico-size", "16"}).Status,
        0);
    const std::string icon = ReadText(Folder / "icon.ico");
    // An ICO file starts with a 6-byte header, so its first directory entry begins at byte 6 with
    // the width. Eight bytes are enough to reach it.
    ASSERT_GE(icon.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(icon[6]), 16); // width byte of the one entry
}

// With key frames 2 s apart, times inside the first group of pictures are reached by
// searching forward from the picture at 0, as every other time is.
TEST_F(Cli, TimesInTheFirstGroupOfPicturesGetTheirOwnFrames) {
    // The fixture has key frames 2 s apart, so 0.2 s and 1.5 s both lie between the key frame at 0
    // and the next one.
    const std::string video = CopyVideo(fixtures::Mpeg4AviSparseKeys());
    // 0.2 s is frame 5, and the picture after it is 6. 1.5 s is 37.5 frames in: the first frame at
    // or after it is 38, and the picture after that is 39.
    for (const auto &[at, frame] : {std::pair{"0.2", 6}, std::pair{"1.5", 39}}) {
        SCOPED_TRACE(at);
        const fs::path picture = Folder / (std::string("at") + at + ".png");
        const CliRun run = Run({"capture", video, "-o", picture.string(), "--at", at});
        ASSERT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(FrameOf(picture), frame);
    }

    // From 1 s to 4 s at one a second gives three pictures. The start gives the picture after
    // frame 25, which is 26; the later ones are frames 50 and 75 themselves.
    const CliRun run = Run({"export", video, "--start", "1", "--end", "4", "--quiet"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    const auto names = Files(".jpg");
    EXPECT_EQ(names, (std::vector<std::string>{"clip0.jpg", "clip1.jpg", "clip2.jpg"}));
    EXPECT_EQ(FramesOf(Folder, names), (std::vector<int>{26, 50, 75}));
}

// Transport and program streams stamp their first picture well after 0, and their demuxers
// seek by time stamp to any packet near the time; every picture must still be the one of
// its time, from the first group of pictures on, with one worker or several.
TEST_F(Cli, LateStartingStreamsGiveThePicturesOfTheirTimes) {
    // Expected frames of an export at five pictures a second: 1 for the start, then every fifth
    // frame, 5, 10, ..., 95, twenty in all.
    std::vector<int> everyFifth = {1};
    for (int frame = 5; frame < 100; frame += 5)
        everyFifth.push_back(frame);
    const auto &kinds = fixtures::MuxedStreamKinds();
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].name);
        // An empty path means no fixture for this kind, and the kind is skipped.
        const std::string fixture = fixtures::MuxedStream(kinds[k]);
        if (fixture.empty())
            continue;
        // The copy keeps the fixture's own extension under the base name clip.
        const std::string video =
            CopyVideo(fixture, "clip" + fs::path(fixture).extension().string());
        // A capture leaves the picture after the time, as at any time in any video.
        for (const auto &[at, frame] :
             {std::pair{"0", 1}, std::pair{"0.4", 11}, std::pair{"2.0", 51}}) {
            // 0.4 s is frame 10, so the picture after is 11. 2.0 s is frame 50, giving 51. At 0
            // the picture after the start is frame 1.
            SCOPED_TRACE(at);
            // The kind index is part of the name, so captures of different kinds never meet.
            const fs::path picture = Folder / ("at" + std::to_string(k) + "-" + at + ".png");
            const CliRun run = Run({"capture", video, "-o", picture.string(), "--at", at});
            ASSERT_EQ(run.Status, 0) << run.Output;
            EXPECT_EQ(FrameOf(picture), frame);
        }
        // The frames of an animation, read back in one go.
        for (const char *jobs : {"1", "2"}) {
            SCOPED_TRACE(std::string("jobs ") + jobs);
            const fs::path out = Folder / ("export" + std::to_string(k) + "-" + jobs);
            // No --end means the whole video. Gathering it in one animated GIF lets ReadPictures
            // return every frame in order.
            const CliRun run = Run({"export", video, "--ips", "5", "--jobs", jobs, "--to",
                                    out.string(), "--format", "anigif", "--quiet"});
            ASSERT_EQ(run.Status, 0) << run.Output;
            std::vector<int> frames;
            for (const TDibRaster &picture : ReadPictures(out / "clip.gif"))
                frames.push_back(fixtures::ReadFrameNumber(picture));
            EXPECT_EQ(frames, everyFifth);
        }
    }
}

TEST_F(Cli, CaptureRefusals) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // An extension with no known format ends the run with status 1 before any file is made.
    const CliRun unknown = Run({"capture", video, "-o", (Folder / "picture.xyz").string()});
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_NE(unknown.Output.find("unknown picture format '.xyz'"), std::string::npos)
        << unknown.Output;
    EXPECT_FALSE(fs::exists(Folder / "picture.xyz"));

    const fs::path existing = Folder / "taken.png";
    std::ofstream(existing) << "keep me";
    // Without --overwrite, a taken name refuses the capture and leaves the file as it was.
    EXPECT_EQ(Run({"capture", video, "-o", existing.string()}).Status, 1);
    EXPECT_EQ(ReadText(existing), "keep me");
    EXPECT_EQ(Run({"capture", video, "-o", existing.string(), "--overwrite", "all"}).Status, 0);
    // Without --at the capture is the first picture, frame 0, as in the capture table.
    EXPECT_EQ(FrameOf(existing), 0);

    // A time past the end is refused as the export refuses it, rather than taking the last
    // picture a search past the end happened to decode.
    for (const char *at : {"12", "99"}) {
        // 12 s equals the video's length and is refused: the time must lie strictly before the
        // end.
        SCOPED_TRACE(at);
        const CliRun late =
            Run({"capture", video, "-o", (Folder / "late.png").string(), "--at", at});
        EXPECT_EQ(late.Status, 1) << late.Output;
        EXPECT_NE(late.Output.find(" is not before the end of the video (00:00:12:000)"),
                  std::string::npos)
            << late.Output;
        EXPECT_FALSE(fs::exists(Folder / "late.png"));
    }
    // 99 s is printed back as 00:01:39:000, that is 1 minute 39 seconds and no milliseconds.
    EXPECT_NE(Run({"capture", video, "-o", (Folder / "late.png").string(), "--at", "99"})
                  .Output.find("--at 00:01:39:000 "),
              std::string::npos);
    // 11.96 s is 299 x 0.04 s, the time of frame 299, the last of 300. It is still before the end
    // and is accepted.
    const CliRun last =
        Run({"capture", video, "-o", (Folder / "last.png").string(), "--at", "11.96"});
    EXPECT_EQ(last.Status, 0) << last.Output;
    EXPECT_EQ(FrameOf(Folder / "last.png"), 299);
}

TEST_F(Cli, UsageErrors) {
    const std::string video = CopyVideo(fixtures::Mpeg4Avi());
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        const char *says;
    };
    // Every case is a mistake in the command line itself, which the test expects to end with
    // status 2, apart from the status 1 of failed runs. Only a fragment of each message is
    // checked.
    const Case cases[] = {
        {"nothing", {}, "no command"},
        {"unknown command", {"convert", video}, "unknown command"},
        {"unknown option", {"export", video, "--fast"}, "unknown option '--fast'"},
        {"option of another command", {"probe", video, "--ips", "2"}, "does not apply to probe"},
        {"missing value", {"export", video, "--ips"}, "--ips needs a value"},
        {"zero rate", {"export", video, "--ips", "0"}, "--ips"},
        {"bad time", {"export", video, "--start", "1:2:3:4"}, "a time is"},
        {"minutes over 59 in the seconds", {"export", video, "--end", "00:00:75"}, "a time is"},
        {"start after end", {"export", video, "--start", "5", "--end", "4"}, "--start"},
        {"bad size", {"export", video, "--size", "big"}, "--size"},
        {"zero side", {"export", video, "--size", "0x10"}, "--size"},
        {"bad effect", {"export", video, "--effect", "sepia"}, "Black/White"},
        {"bad format", {"export", video, "--format", "avif"}, "--format takes"},
        {"bad TIFF compression",
         {"export", video, "--tif-compression", "rle"},
         "--tif-compression takes none|lzw|jpeg|zip, not 'rle'"},
        {"bad GIF quality",
         {"export", video, "--gif-quality", "good"},
         "--gif-quality takes best|win256|web216|gray|win20|gray4|mono, not 'good'"},
        {"quality out of range", {"export", video, "--jpeg-quality", "101"}, "1 to 100"},
        {"WebP quality out of range", {"export", video, "--webp-quality", "0"}, "1 to 100"},
        {"lossless with a value", {"export", video, "--webp-lossless=no"}, "takes no value"},
        {"no video", {"probe"}, "needs a video"},
        {"two videos", {"probe", video, video}, "more than one video"},
        {"capture without output", {"capture", video}, "-o FILE"},
        {"flag with a value", {"export", video, "--tga-rle=yes"}, "takes no value"},
        {"bad colour", {"export", video, "--ico-transparent", "white"}, "RRGGBB"},
        {"bad delay", {"export", video, "--gif-delay", "-1"}, "--gif-delay"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << run.Output;
    }

    // --help ends with status 0, and its text must mention these options and the hh:mm:ss time
    // form.
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char *option : {"--ips", "--overwrite ask|all|skip|stop", "--gif-quality",
                               "--ico-transparent", "hh:mm:ss"})
        EXPECT_NE(help.Output.find(option), std::string::npos) << option;
}

// The work area may end where the video does, as the whole video's does, but no later.
TEST_F(Cli, WorkAreaEndsNoLaterThanTheVideo) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // --end 00:00:12 is exactly the length and is allowed. From 11 s to 12 s gives one picture: 11
    // s is frame 275, and the picture after it is 276.
    const CliRun atTheEnd = Run({"export", video, "--start", "11", "--end", "00:00:12", "-q"});
    EXPECT_EQ(atTheEnd.Status, 0) << atTheEnd.Output;
    // The seek to the start leaves the picture after it, as at the video's start.
    EXPECT_EQ(FramesOf(Folder, Files(".jpg")), (std::vector<int>{276}));

    // 12.04 s is one frame interval, 40 ms, past the end. It is refused with status 1 and printed
    // as 00:00:12:040.
    const CliRun past = Run({"export", video, "--start", "11", "--end", "12.04", "-q"});
    EXPECT_EQ(past.Status, 1);
    EXPECT_NE(past.Output.find("--end 00:00:12:040 lies beyond the end of the video "
                               "(00:00:12:000)"),
              std::string::npos)
        << past.Output;
}

TEST_F(Cli, RunErrorsExitWithOne) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        std::string says;
    };
    // Each case gets past the usage checks but fails once run, so the status is 1, not 2. 1e9 s in
    // hours: 277 777 x 3600 = 999 997 200 s, leaving 2800 s = 46 min 40 s, printed as
    // 277777:46:40:000.
    const Case cases[] = {
        {"start past the end", {"export", video, "--start", "20"}, "not before the end"},
        {"end past the end", {"export", video, "--end", "00:01:00"}, "beyond the end"},
        {"folder whose parent is missing",
         {"export", video, "--to", (Folder / "no" / "such" / "folder").string()},
         "Error! current path is disabled! (" + (Folder / "no" / "such" / "folder").string() +
             ": No such file or directory)\n"},
        {"start a billion seconds in",
         {"export", video, "--start", "1e9"},
         "--start 277777:46:40:000 is not before the end of the video (00:00:12:000)"},
        {"work area too short for one picture",
         {"export", video, "--start", "1", "--end", "1.2"},
         "makes no picture"},
        {"not a video", {"export", fixtures::RandomBytes()}, "Can not be recognize"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << run.Output;
    }
    // No case may have written a picture into the test folder before failing.
    EXPECT_TRUE(Files(".jpg").empty());
}

TEST_F(Cli, ControlCharactersInNamesReachTheTerminalEscaped) {
    // The video's name holds a newline, an ESC sequence and a tab, all of which a file name may
    // contain.
    const std::string video = CopyVideo(fixtures::Mpeg4Avi(), "clip\n\x1b[2J\t.avi");
    // One picture, so the summary shows the same name as first and last.
    const CliRun run = Run({"export", video, "--end", "1", "--to", (Folder / "out").string()});
    EXPECT_EQ(run.Status, 0) << run.Output;
    // Control characters print as C-style escapes: \n, \x1b and \t.
    EXPECT_NE(run.Output.find("(clip\\n\\x1b[2J\\t0.jpg ... clip\\n\\x1b[2J\\t0.jpg)\n"),
              std::string::npos)
        << run.Output;
    EXPECT_TRUE(fs::exists(Folder / "out" / "clip\n\x1b[2J\t0.jpg")) << "the file keeps its name";

    // Names in errors too, and in the second set of control characters.
    const std::string missing = (Folder / "gone\x1b]0;title\a\u009b.avi").string();
    const CliRun error = Run({"probe", missing});
    EXPECT_EQ(error.Status, 1);
    EXPECT_NE(error.Output.find("gone\\x1b]0;title\\x07\\u009b.avi: no such file\n"),
              std::string::npos)
        << error.Output;

    // Any byte below 0x20 other than newline fails. Bytes of 0x80 and above pass, so UTF-8 text
    // stays allowed, and the C1 case rests on the escaped form checked above.
    for (const CliRun *printed : {&run, &error})
        for (const char c : printed->Output)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// Python's json module, reading the file as strict UTF-8: one line per string it holds.
std::string ReadJsonStrings(const fs::path &file, const fs::path &log) {
    // The script walks the parsed JSON depth first and prints each string as the hex of its UTF-8
    // bytes, one per line, so the log holds only ASCII. decode('utf-8') is strict: a file that is
    // not valid UTF-8 raises an error, prints nothing and fails the comparison.
    const std::string script =
        "import json,sys\n"
        "def strings(v):\n"
        "    if isinstance(v, str): yield v\n"
        "    elif isinstance(v, list):\n"
        "        for i in v: yield from strings(i)\n"
        "    elif isinstance(v, dict):\n"
        "        for i in v.values(): yield from strings(i)\n"
        "for s in strings(json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))):\n"
        "    print(s.encode('utf-8').hex())\n";
    // Python's exit status is not checked; a failure shows up as a log that does not match.
    fixtures::RunProgram({"python3", "-c", script, file.string()}, log.string());
    return ReadText(log);
}

TEST_F(Cli, JsonHoldsNamesThatAreNotUtf8) {
    // A Latin-1 name: "vidéo.avi" with é as the single byte E9.
    const std::string video = CopyVideo(fixtures::Mpeg4Avi(), "vid\xe9o.avi");
    const fs::path probe = Folder / "probe.json";
    // The probe's JSON goes straight into probe.json through RunProgram rather than Run, so the
    // file holds only that output.
    fixtures::RunProgram({kCli, "probe", video, "--json"}, probe.string());
    const fs::path out = Folder / "out";
    const CliRun run = Run({"export", video, "--end", "1", "--to", out.string(), "--manifest",
                            (Folder / "list.json").string(), "-q"});
    ASSERT_EQ(run.Status, 0) << run.Output;

    // Each name comes back with the byte read as the character U+00E9 (UTF-8 C3 A9).
    const auto hex = [](const std::string &text) {
        std::string digits;
        for (const unsigned char c : text) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", c);
            digits += pair;
        }
        return digits;
    };
    // The hex the script should print for the video's path, with the byte E9 written as C3 A9.
    const std::string path = hex(Folder.string() + "/vid\xc3\xa9o.avi");
    // The probe holds two strings, in this order: the video's path, then the SampleAspect "1:1".
    EXPECT_EQ(ReadJsonStrings(probe, Folder / "probe.log"), path + "\n" + hex("1:1") + "\n");
    // The picture list holds the picture's path, then the video's. The picture name vid\xe9o0.jpg
    // carries the same byte over from the video's name.
    EXPECT_EQ(ReadJsonStrings(Folder / "list.json", Folder / "list.log"),
              hex(out.string() + "/vid\xc3\xa9o0.jpg") + "\n" + path + "\n");
}

TEST_F(Cli, FfmpegKeepsItsLogToItself) {
    // Damage that the decoding libraries have much to say about.
    std::string bytes = ReadText(fixtures::Mpeg4AviLong());
    // Starting 20000 bytes in, every 997th byte is XORed with 0x55, which spreads damage over the
    // rest of the file.
    for (size_t at = 20000; at < bytes.size(); at += 997)
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    const fs::path damaged = Folder / "damaged.avi";
    std::ofstream(damaged, std::ios::binary) << bytes;
    // A truncated fixture and the damaged copy, each run with and without --quiet into one out
    // folder. --overwrite all lets later runs replace earlier pictures.
    for (const std::string &video : {fixtures::Truncated(), damaged.string()})
        for (const bool quiet : {true, false}) {
            SCOPED_TRACE(video + (quiet ? " quiet" : ""));
            std::vector<std::string> arguments = {"export",      video,  "--ips",
                                                  "5",           "--to", (Folder / "out").string(),
                                                  "--overwrite", "all"};
            if (quiet)
                arguments.push_back("--quiet");
            const CliRun run = Run(arguments);
            // FFmpeg's lines start with the context that logs them: "[mpeg4 @ 0x55d0...]".
            EXPECT_EQ(run.Output.find(" @ 0x"), std::string::npos) << run.Output;
            // A damaged video may fail. Only a run that succeeds under --quiet must print nothing
            // at all.
            if (quiet && run.Status == 0) {
                EXPECT_EQ(run.Output, "");
            }
        }
}

TEST_F(Cli, ProgressLinesWithoutATerminal) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // Ten pictures and no terminal on the output, so progress comes as whole lines: 5 of 10 is
    // printed as "pictures 5/10 (50%)".
    const CliRun run = Run({"export", video, "--end", "10"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("pictures 5/10 (50%)\n"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("pictures 10/10 (100%)\n"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find('\r'), std::string::npos) << "no bar drawing into a log";
    // The summary names the output folder, here the test folder, since there is no --to.
    EXPECT_NE(run.Output.find("Wrote 10 of 10 pictures to " + Folder.string() + "/"),
              std::string::npos)
        << run.Output;

    // The first run's pictures are removed so the quiet run is not stopped by taken names.
    for (const auto &name : Files(".jpg"))
        fs::remove(Folder / name);
    const CliRun quiet = Run({"export", video, "--end", "10", "--quiet"});
    EXPECT_EQ(quiet.Status, 0);
    EXPECT_EQ(quiet.Output, "");
}

TEST_F(Cli, FfmpegIsLoadedFromLibAVNotLinked) {
    const std::string log = (Folder / "ldd.log").string();
    // ldd lists the shared libraries the program needs when it starts. None of FFmpeg's may appear
    // among them.
    ASSERT_EQ(fixtures::RunProgram({"ldd", kCli}, log), 0);
    const std::string libraries = ReadText(log);
    for (const char *name : {"libavcodec", "libavformat", "libavutil", "libswscale"})
        EXPECT_EQ(libraries.find(name), std::string::npos) << name << " linked:\n" << libraries;
}

} // namespace

namespace {

// exiftool's reading of the named tags, one line each.
std::string TagsOf(const fs::path &file, const std::vector<std::string> &tags,
                   const fs::path &log) {
    // -s3 prints only the values, one line each. -f prints a dash for a missing tag, so each
    // requested tag keeps its line.
    std::vector<std::string> arguments = {"exiftool", "-s3", "-f"};
    for (const auto &tag : tags)
        arguments.push_back("-" + tag);
    arguments.push_back(file.string());
    fixtures::RunProgram(arguments, log.string());
    return ReadText(log);
}

// A CSV picture list read back by Python's csv module: one line per row, fields by tabs.
std::string ReadCsvList(const fs::path &file, const fs::path &log) {
    // DictReader takes column names from the header row, so fields are picked by name. newline=''
    // leaves line ends to the csv module.
    const std::string script =
        "import csv,sys\nfor r in csv.DictReader(open(sys.argv[1], newline='')):\n"
        "    print('\\t'.join([r['File'], r['Time'], r['Frame'], r['KeyFrame'], r['Source']]))\n";
    fixtures::RunProgram({"python3", "-c", script, file.string()}, log.string());
    return ReadText(log);
}

} // namespace

TEST_F(Cli, ProbeShowsTheUprightSizeAndTheTurn) {
    // RotatedMp4(90) is reported upright as 180 x 320, turned 270 degrees clockwise, and
    // RotatedMp4(270) below reports 90. In both cases the reported turn and the fixture's argument
    // add up to 360.
    const CliRun run = Run({"probe", fixtures::RotatedMp4(90)});
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("Size:          180 x 320\n"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Rotation:      270 degrees clockwise\n"), std::string::npos)
        << run.Output;
    // Matching the tail of the JSON object checks that Rotation, Mirrored and SampleAspect come
    // last, in this order.
    struct Case {
        std::string video;
        const char *size, *turn;
    } cases[] = {
        {fixtures::Mpeg4Avi(), "\"Width\": 320, \"Height\": 240",
         "\"Rotation\": 0, \"Mirrored\": false, \"SampleAspect\": \"1:1\"}"},
        {fixtures::RotatedMp4(270), "\"Width\": 180, \"Height\": 320",
         "\"Rotation\": 90, \"Mirrored\": false, \"SampleAspect\": \"1:1\"}"},
        {fixtures::MirroredMp4(true), "\"Width\": 180, \"Height\": 320",
         "\"Rotation\": 270, \"Mirrored\": true, \"SampleAspect\": \"1:1\"}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.video);
        const CliRun json = Run({"probe", "--json", c.video});
        EXPECT_NE(json.Output.find(c.size), std::string::npos) << json.Output;
        EXPECT_NE(json.Output.find(c.turn), std::string::npos) << json.Output;
    }
}

TEST_F(Cli, WidePixelsShowTheirShapeEverywhere) {
    const std::string video = CopyVideo(fixtures::AnamorphicMpeg2(), "wide.mkv");
    // 1024 x 576 is 1.78 : 1, since 1024 / 576 = 1.777.... In JSON, the SampleAspect 64:45 shows
    // that the pixels are not square.
    const CliRun probe = Run({"probe", video});
    EXPECT_NE(probe.Output.find("Size:          1024 x 576\nAspect:        1.78 : 1\n"),
              std::string::npos)
        << probe.Output;
    const CliRun json = Run({"probe", "--json", video});
    EXPECT_NE(json.Output.find("\"Width\": 1024, \"Height\": 576"), std::string::npos)
        << json.Output;
    EXPECT_NE(json.Output.find(", \"SampleAspect\": \"64:45\"}\n"), std::string::npos)
        << json.Output;

    const CliRun capture =
        Run({"capture", video, "--at", "0.5", "-o", (Folder / "c.png").string()});
    ASSERT_EQ(capture.Status, 0) << capture.Output;
    // The capture already has the display width of 1024 and 576 rows. 0.5 s is 12.5 frames: the
    // first frame reaching it is 13, and the picture after that is 14.
    const TDibRaster captured = ReadPicture(Folder / "c.png");
    EXPECT_EQ(captured.Width, 1024);
    EXPECT_EQ(captured.RowCount, 576);
    EXPECT_EQ(fixtures::ReadFrameNumber(captured), 14);

    // Export pictures at 0 s and 0.5 s, frames 1 and 13, each 1024 wide, with one worker and with
    // two.
    for (const char *jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("jobs ") + jobs);
        const fs::path out = Folder / (std::string("jobs") + jobs);
        const CliRun exported = Run({"export", video, "--end", "1", "--ips", "2", "--format",
                                     "jpg", "--to", out.string(), "--jobs", jobs, "-q"});
        ASSERT_EQ(exported.Status, 0) << exported.Output;
        const TDibRaster first = ReadPicture(out / "wide0.jpg");
        EXPECT_EQ(first.Width, 1024);
        EXPECT_EQ(first.RowCount, 576);
        EXPECT_EQ(FramesOf(out, Files(".jpg", out)), (std::vector<int>{1, 13}));
    }
}

TEST_F(Cli, AStreamThatShrinksMidwayExportsEveryPicture) {
    // Copied as shrinks.mkv, so the animation is shrinks.gif and the PNG names start with shrinks.
    const std::string video =
        CopyVideo(fixtures::ResolutionChange("mpeg2video", false), "shrinks.mkv");
    for (const char *format : {"anigif", "png"}) {
        SCOPED_TRACE(format);
        const fs::path out = Folder / format;
        // --gif-quality takes effect only in the GIF run; the PNG run accepts it anyway.
        const CliRun run = Run({"export", video, "--ips", "4", "--format", format, "--to",
                                out.string(), "--gif-quality", "win256", "-q"});
        ASSERT_EQ(run.Status, 0) << run.Output;
        std::vector<TDibRaster> pictures;
        if (std::string(format) == "anigif")
            pictures = ReadPictures(out / "shrinks.gif");
        else
            for (const std::string &name : Files(".png", out))
                pictures.push_back(ReadPicture(out / name));
        // Eight pictures, whether they come in one GIF or as separate PNGs.
        ASSERT_EQ(pictures.size(), 8u);
        std::vector<int> frames;
        for (const TDibRaster &picture : pictures) {
            // Every picture has the same size, 320 x 240, including those taken after the stream's
            // size changes.
            EXPECT_EQ(picture.Width, 320);
            EXPECT_EQ(picture.RowCount, 240);
            frames.push_back(fixtures::ReadFrameNumber(picture));
        }
        // Four a second: each picture is the first frame at or after a quarter second. 0.25 s =
        // 6.25 frames gives 7, 1.25 s = 31.25 gives 32, and the start gives frame 1.
        EXPECT_EQ(frames, (std::vector<int>{1, 7, 13, 19, 25, 32, 38, 44}));
    }
}

TEST_F(Cli, CaptureOfATurnedTaggedVideo) {
    // Frame 14 (0.56 s): the picture after the first one at 0.5 s.
    const std::string tagged = CopyVideo(fixtures::TaggedMp4(), "tagged.mp4");
    // 0.5 s is 12.5 frames: the first frame reaching it is 13, and the capture is the picture
    // after, 14, at 14 x 0.04 = 0.56 s.
    const CliRun capture =
        Run({"capture", tagged, "--at", "0.5", "-o", (Folder / "c.jpg").string()});
    ASSERT_EQ(capture.Status, 0) << capture.Output;
    EXPECT_EQ(FrameOf(Folder / "c.jpg"), 14);
    // The JPEG's tags: a description with the video name, time and frame; DateTimeOriginal; and
    // SubSecTimeOriginal, whose 560 is the milliseconds of 0.56 s.
    EXPECT_EQ(TagsOf(Folder / "c.jpg",
                     {"ImageDescription", "DateTimeOriginal", "SubSecTimeOriginal"},
                     Folder / "tags.log"),
              "tagged.mp4, 00:00:00.560, frame 14\n2024:05:06 07:08:09\n560\n");

    // RotatedMp4(90) is captured upright at 180 x 320, as the probe test reports it.
    const std::string turned = CopyVideo(fixtures::RotatedMp4(90), "turned.mp4");
    const CliRun upright =
        Run({"capture", turned, "--at", "0.5", "-o", (Folder / "u.png").string()});
    ASSERT_EQ(upright.Status, 0) << upright.Output;
    const TDibRaster picture = ReadPicture(Folder / "u.png");
    EXPECT_EQ(picture.Width, 180);
    EXPECT_EQ(picture.RowCount, 320);
    EXPECT_EQ(fixtures::ReadFrameNumber(picture), 14);

    // The export's workers convert the pictures the job hands them: they turn them too,
    // at full size and before resizing.
    for (const char *size : {"180x320", "90x160"}) {
        SCOPED_TRACE(size);
        const fs::path out = Folder / (std::string("turned-") + size);
        const CliRun exported = Run({"export", turned, "--end", "0.6", "--ips", "2", "--size", size,
                                     "--format", "png", "--to", out.string(), "-q"});
        ASSERT_EQ(exported.Status, 0) << exported.Output;
        const TDibRaster first = ReadPicture(out / "turned0.png");
        // Width x 16 = rows x 9 holds the upright 9:16 shape: 180 x 16 = 2880 = 320 x 9, and 90 x
        // 16 = 1440 = 160 x 9.
        EXPECT_EQ(first.Width * 16, first.RowCount * 9);
        // size[0] tells the cases apart: '1' for 180x320, anything else for 90x160.
        EXPECT_EQ(first.Width, size[0] == '1' ? 180 : 90);
    }
}

TEST_F(Cli, SeveralVideosInTurnWithAPictureList) {
    const std::string a = CopyVideo(fixtures::Mpeg4Avi(), "a.avi");
    const std::string b = CopyVideo(fixtures::TaggedMp4(), "b.mp4");
    // A path in the test folder that is never created, placed between the two real videos.
    const std::string missing = (Folder / "missing.avi").string();
    const fs::path out = Folder / "out";
    // Two pictures a second up to 1 s gives two pictures per video, at 0 s and 0.5 s.
    const CliRun run = Run({"export", a, missing, b, "--to", out.string(), "--ips", "2", "--end",
                            "1", "--manifest", (Folder / "list.csv").string(), "-q"});
    // The missing video fails; the one after it is still exported.
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("2 of 3 videos exported; failed: " + missing), std::string::npos)
        << run.Output;
    // Pictures are named after each video, a and b, in one shared folder.
    EXPECT_EQ(Files(".jpg", out),
              (std::vector<std::string>{"a0.jpg", "a1.jpg", "b0.jpg", "b1.jpg"}));
    // Frames 1 and 13 of each; b has a key frame every 7, a every 25.
    EXPECT_EQ(FramesOf(out, Files(".jpg", out)), (std::vector<int>{1, 13, 1, 13}));
    const std::string o = out.string() + "/";
    // Each row gives path, time in seconds with six decimals, frame, key-frame flag and source
    // video. Frame 1 is at 0.04 s and frame 13 at 13 x 0.04 = 0.52 s. The missing video has no
    // rows.
    EXPECT_EQ(ReadCsvList(Folder / "list.csv", Folder / "csv.log"),
              o + "a0.jpg\t0.040000\t1\tfalse\t" + a + "\n" + o + "a1.jpg\t0.520000\t13\tfalse\t" +
                  a + "\n" + o + "b0.jpg\t0.040000\t1\tfalse\t" + b + "\n" + o +
                  "b1.jpg\t0.520000\t13\tfalse\t" + b + "\n");

    // All well: exit 0, and a JSON list when its name says so.
    const CliRun again =
        Run({"export", a, b, "--to", out.string(), "--ips", "2", "--end", "1", "--overwrite", "all",
             "--manifest", (Folder / "list.json").string(), "-q"});
    EXPECT_EQ(again.Status, 0) << again.Output;
    EXPECT_NE(again.Output.find("2 of 2 videos exported"), std::string::npos) << again.Output;
    // A list named .json is written as JSON. Its first 11 bytes are the bracket, a newline, two
    // spaces, the opening brace and the quoted key "File".
    EXPECT_EQ(ReadText(Folder / "list.json").substr(0, 11), "[\n  {\"File\"");
}

TEST_F(Cli, PictureListThatCannotBeWrittenFailsTheRun) {
    const std::string a = CopyVideo(fixtures::Mpeg4Avi(), "a.avi");
    // The list's folder, no, does not exist, so only the list can fail.
    const CliRun run =
        Run({"export", a, "--end", "1", "--manifest", (Folder / "no" / "list.csv").string(), "-q"});
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("the picture list was not written"), std::string::npos) << run.Output;
    // The picture a0.jpg is still written; the unwritten list alone sets status 1.
    EXPECT_EQ(Files(".jpg"), (std::vector<std::string>{"a0.jpg"}));
}

// A disk that fills up midway: the pictures that fit are written, the rest counted, with
// the system's own reason for the first, and the run fails.
TEST_F(Cli, AFullDiskSaysWhyAndFails) {
    // A file system of its own, mounted at disk, lets the output fill up without touching the test
    // folder. SmallDisk is given 48 as it stands.
    const fixtures::SmallDisk disk((Folder / "disk").string(), 48);
    if (!disk.Mounted())
        GTEST_SKIP() << "a file system of its own can only be mounted by root";
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    const CliRun run = Run({"export", video, "--end", "10", "--to", disk.Folder(), "-q"});
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find(" of 10 pictures could not be written: "), std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("No space left on device"), std::string::npos) << run.Output;
    // Some but not all of the ten pictures must exist: the run writes what fits and counts the
    // rest.
    const size_t written = Files(".jpg", disk.Folder()).size();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 10u);
}

// A video that holds fewer pictures than its header claims fails the run, saying where it
// ends; one outrun only by a rate above its own writes each picture once and succeeds.
TEST_F(Cli, AVideoThatEndsEarlySaysWhereAndFails) {
    // Two pictures a second up to 60 s would be 120 pictures. The video's last frame, 49, is at 49
    // x 0.04 = 1.96 s, so the run stops after 5 pictures.
    const std::string ended = "stillreel-cli: the video ends at 00:00:01.960, before the work "
                              "area's end: 5 of 120 pictures written\n";
    struct Case {
        const char *name;
        std::string video;
        std::vector<std::string> options;
        int status;
        std::string message;
        size_t files;
        std::vector<int> firstFrames;
    };
    // Pictures at 0, 0.5, 1 and 1.5 s are frames 1, 13, 25 and 38. The fifth, due at 2 s, gets 49,
    // the last frame. At 30 a second, faster than the video's 25, pictures take consecutive frames
    // 1, 2, 3, and 49 files, clip00 to clip48, are written once each.
    const Case cases[] = {
        {"lying header",
         fixtures::LyingDuration(),
         {"--ips", "2", "--end", "60"},
         1,
         ended,
         5,
         {1, 13, 25, 38, 49}},
        {"lying header on two workers",
         fixtures::LyingDuration(),
         {"--ips", "2", "--end", "60", "--jobs", "2"},
         1,
         ended,
         5,
         {1, 13, 25, 38, 49}},
        {"rate above the video's",
         fixtures::Mpeg4Avi(),
         {"--ips", "30"},
         0,
         " (clip00.bmp ... clip48.bmp); the video has no picture after 00:00:01.960\n",
         49,
         {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = Folder / c.name;
        std::vector<std::string> arguments = {"export",     CopyVideo(c.video), "--to",
                                              out.string(), "--format",         "bmp"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.Status, c.status) << run.Output;
        EXPECT_NE(run.Output.find(c.message), std::string::npos) << run.Output;
        std::vector<std::string> names = Files(".bmp", out);
        EXPECT_EQ(names.size(), c.files);
        // Only the first frames are compared: names is cut down to the length of firstFrames, 5 or
        // 3.
        names.resize(std::min(names.size(), c.firstFrames.size()));
        EXPECT_EQ(FramesOf(out, names), c.firstFrames);
    }
}

namespace {

// Starts the program without waiting for it, its output into `log`.
pid_t StartCli(std::vector<std::string> arguments, const fs::path &log) {
    // Same program path as Run. StartProgram returns the child's id, which WaitCli later waits on.
    arguments.insert(arguments.begin(), kCli);
    return fixtures::StartProgram(arguments, log.string());
}

// The exit status, or 128 + the signal that ended the program, as a shell reports it.
int WaitCli(pid_t pid) {
    int status = 0;
    // Blocks until that child ends and collects its status.
    waitpid(pid, &status, 0);
    // For example SIGTERM, signal 15, gives 143. The program's own stop status of 130 equals 128 +
    // SIGINT, the Ctrl-C value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The hidden temporary files a write leaves when it is cut off.
std::vector<std::string> TemporaryFiles(const fs::path &folder) {
    std::vector<std::string> names;
    // rfind from position 0 can match only at the start, so this is a prefix test for
    // ".stillreel-".
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".stillreel-", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// The picture list is an output like the pictures: it never replaces one of the run's
// videos (by any name) or pictures, and a file at its name is put to the overwrite question.
// Every refusal comes before the first picture.
TEST_F(Cli, PictureListFollowsTheOverwriteRulesOfAnyOutput) {
    const std::string video = CopyVideo(fixtures::Mpeg4Avi());
    const std::string videoBytes = ReadText(video);
    const fs::path out = Folder / "out";
    const fs::path list = Folder / "list.csv";
    // A link to the video under another name, and a link to a file that does not exist.
    fs::create_symlink(video, Folder / "video-link.avi");
    fs::create_symlink(Folder / "missing.csv", Folder / "dangling.csv");
    // A folder standing at a name given as the list.
    fs::create_directory(Folder / "a-folder");
    struct Case {
        const char *name;
        std::string manifest, overwrite;
        // Whether a list file holding "keep me" exists before the run.
        bool listBefore;
        int status;
        // Whether clip0.jpg must exist afterwards. A refusal before the first picture means false.
        bool exported;
        // A fragment the output must hold; an empty one always matches.
        const char *says;
    } cases[] = {
        {"the video itself", video, "all", false, 1, false, "is the video"},
        {"a link to the video", (Folder / "video-link.avi").string(), "all", false, 1, false,
         "is the video"},
        {"one of the pictures", (out / "clip1.jpg").string(), "all", false, 1, false,
         "named as one of the pictures"},
        {"an existing list, stop", list.string(), "stop", true, 1, false, "already exists"},
        {"an existing list, skip", list.string(), "skip", true, 0, true, "left as it is"},
        {"an existing list, all", list.string(), "all", true, 0, true, ""},
        {"a new list", list.string(), "stop", false, 0, true, ""},
        {"a dangling link, stop", (Folder / "dangling.csv").string(), "stop", false, 1, false,
         "already exists"},
        {"a folder", (Folder / "a-folder").string(), "all", false, 1, false, "is a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no output folder and no list, so the cases do not depend on one
        // another.
        fs::remove_all(out);
        fs::remove(list);
        if (c.listBefore)
            std::ofstream(list) << "keep me";
        const CliRun run = Run({"export", video, "--end", "1", "--to", out.string(), "--manifest",
                                c.manifest, "--overwrite", c.overwrite, "-q"});
        EXPECT_EQ(run.Status, c.status) << run.Output;
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << run.Output;
        EXPECT_EQ(fs::exists(out / "clip0.jpg"), c.exported);
        // In no case may the video change, even when the list names it.
        EXPECT_EQ(ReadText(video), videoBytes);
        // The list is written only when the export ran and the mode is not skip; under skip an
        // existing list stays.
        const bool listWritten = c.exported && c.overwrite != "skip";
        if (c.listBefore) {
            EXPECT_EQ(ReadText(list) == "keep me", !listWritten);
        } else if (c.manifest == list.string()) {
            // A list at list.csv exists exactly when it should have been written. Cases that name
            // other paths are not checked here.
            EXPECT_EQ(fs::exists(list), listWritten);
        }
    }
    // After all the cases, the dangling link is still a link and its target was never created.
    EXPECT_TRUE(fs::is_symlink(Folder / "dangling.csv"));
    EXPECT_FALSE(fs::exists(Folder / "missing.csv"));

    // Replacing a link replaces the link itself: what it points to is never created.
    const CliRun replaced = Run({"export", video, "--end", "1", "--to", out.string(), "--manifest",
                                 (Folder / "dangling.csv").string(), "--overwrite", "all", "-q"});
    EXPECT_EQ(replaced.Status, 0) << replaced.Output;
    EXPECT_FALSE(fs::is_symlink(Folder / "dangling.csv"));
    // A CSV header now stands where the link was.
    EXPECT_EQ(ReadText(Folder / "dangling.csv").substr(0, 9), "File,Time");
    EXPECT_FALSE(fs::exists(Folder / "missing.csv"));
    // Replacing the link left no hidden temporary file in the test folder.
    EXPECT_TRUE(TemporaryFiles(Folder).empty());
}

// A link at a picture's or capture's name is a file there, dangling or not: it is asked
// about, and replacing it replaces the link, never the file it points to.
TEST_F(Cli, LinkAtAnOutputNameIsAskedAboutAndNeverFollowed) {
    const std::string video = CopyVideo(fixtures::Mpeg4Avi());
    const fs::path pictures = Folder / "pictures";
    const fs::path elsewhere = Folder / "elsewhere";
    fs::create_directories(pictures);
    fs::create_directories(elsewhere);
    // Both names are links to absent files in elsewhere: clip0.jpg for the export, still.png for
    // the capture.
    fs::create_symlink(elsewhere / "clip0.jpg", pictures / "clip0.jpg");
    fs::create_symlink(elsewhere / "still.png", Folder / "still.png");

    // The default mode stops here: a dangling link counts as a file that already exists.
    const CliRun stopped = Run({"export", video, "--end", "1", "--to", pictures.string(), "-q"});
    EXPECT_EQ(stopped.Status, 1) << stopped.Output;
    EXPECT_NE(stopped.Output.find("clip0.jpg already exists"), std::string::npos) << stopped.Output;
    const CliRun refused = Run({"capture", video, "-o", (Folder / "still.png").string()});
    EXPECT_EQ(refused.Status, 1) << refused.Output;
    EXPECT_TRUE(fs::is_symlink(pictures / "clip0.jpg"));
    EXPECT_TRUE(fs::is_symlink(Folder / "still.png"));

    const CliRun all =
        Run({"export", video, "--end", "1", "--to", pictures.string(), "--overwrite", "all", "-q"});
    EXPECT_EQ(all.Status, 0) << all.Output;
    const CliRun captured = Run({"capture", video, "--at", "1", "-o",
                                 (Folder / "still.png").string(), "--overwrite", "all"});
    EXPECT_EQ(captured.Status, 0) << captured.Output;
    EXPECT_FALSE(fs::is_symlink(pictures / "clip0.jpg"));
    EXPECT_FALSE(fs::is_symlink(Folder / "still.png"));
    // After replacing, both are ordinary files: frame 1 for the export's single picture, 26 for
    // the capture at 1 s.
    EXPECT_EQ(FrameOf(pictures / "clip0.jpg"), 1);
    EXPECT_EQ(FrameOf(Folder / "still.png"), 26);
    // Nothing was created through the links.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Videos of one run whose pictures would take the same names in one folder each get names
// of their own: the second is told its base name, and no picture replaces another.
TEST_F(Cli, SameNamedVideosWriteUnderNamesOfTheirOwn) {
    fs::create_directories(Folder / "a");
    fs::create_directories(Folder / "b");
    // Both copies are named clip.avi in different folders, so both would make clip0.jpg and
    // clip1.jpg.
    const std::string a = CopyVideo(fixtures::Mpeg4Avi(), "a/clip.avi");
    const std::string b = CopyVideo(fixtures::TaggedMp4(), "b/clip.avi");
    const fs::path out = Folder / "out";
    const CliRun run = Run({"export", a, b, "--to", out.string(), "--ips", "2", "--end", "1",
                            "--overwrite", "all", "--manifest", (Folder / "list.csv").string()});
    EXPECT_EQ(run.Status, 0) << run.Output;
    // The second video in the run gets the base name clip-2, and the output says so.
    EXPECT_NE(run.Output.find(b + ": pictures named clip-2"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("2 of 2 videos exported"), std::string::npos) << run.Output;
    // In byte order '-' (0x2D) comes before '0' (0x30), so clip-20 and clip-21 list first.
    EXPECT_EQ(Files(".jpg", out),
              (std::vector<std::string>{"clip-20.jpg", "clip-21.jpg", "clip0.jpg", "clip1.jpg"}));
    const std::string o = out.string() + "/";
    // The list keeps run order: a's pictures under clip, then b's under clip-2, each row with its
    // own source.
    EXPECT_EQ(ReadCsvList(Folder / "list.csv", Folder / "csv.log"),
              o + "clip0.jpg\t0.040000\t1\tfalse\t" + a + "\n" + o +
                  "clip1.jpg\t0.520000\t13\tfalse\t" + a + "\n" + o +
                  "clip-20.jpg\t0.040000\t1\tfalse\t" + b + "\n" + o +
                  "clip-21.jpg\t0.520000\t13\tfalse\t" + b + "\n");
}

// What job runners send to stop a run (SIGTERM, repeated by GNU parallel; SIGHUP when the
// terminal goes) stops it as Ctrl-C does: the pictures in progress finish or go, and no
// hidden temporary file stays behind, wherever in the run the signal falls.
TEST_F(Cli, StopSignalsLeaveNoTemporaryFiles) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    // Counts the rounds the signal actually interrupted; at least one is required at the end.
    int stopped = 0;
    for (int round = 0; round < 12; ++round) {
        // Rounds 3, 7 and 11 send SIGHUP and the rest send SIGTERM. Rounds 1, 5 and 9 send it
        // twice, 20 ms apart.
        const int signal = round % 4 == 3 ? SIGHUP : SIGTERM;
        const bool repeated = round % 4 == 1;
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path out = Folder / ("out" + std::to_string(round));
        // Every frame as a 640-wide PNG on two workers, so the run has many pictures to write when
        // the signal comes.
        const pid_t pid = StartCli({"export", video, "--ips", "25", "--format", "png", "--size",
                                    "640x", "--to", out.string(), "--jobs", "2"},
                                   Folder / "signal.log");
        ASSERT_GT(pid, 0);
        // The wait grows from 150 ms to 150 + 80 x 11 = 1030 ms, so the signal lands at different
        // points of the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 80 * round));
        kill(pid, signal);
        if (repeated) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            kill(pid, signal);
        }
        // 130 is the status the program gives when stopped; 0 means it finished before the signal.
        const int status = WaitCli(pid);
        const std::string output = ReadText(Folder / "signal.log");
        // Only a signal that comes before the program has started its run may end it as it
        // would any program, and then nothing was written.
        EXPECT_TRUE(status == 130 || status == 0 || (status == 128 + signal && !fs::exists(out)))
            << status << "\n"
            << output;
        // The message names the signal that arrived.
        if (status == 130) {
            ++stopped;
            EXPECT_NE(
                output.find(signal == SIGHUP ? "interrupted by SIGHUP" : "interrupted by SIGTERM"),
                std::string::npos)
                << output;
        }
        // If the run made its folder, no temporary file may remain in it, whatever the status.
        if (fs::exists(out)) {
            EXPECT_EQ(TemporaryFiles(out), std::vector<std::string>{});
        }
    }
    EXPECT_GT(stopped, 0) << "no run was stopped in time to tell";

    // Started with SIGHUP ignored, as nohup starts it, the run outlives a hangup.
    const auto previous = std::signal(SIGHUP, SIG_IGN);
    const pid_t pid = StartCli({"export", video, "--ips", "25", "--format", "png", "--size", "640x",
                                "--to", (Folder / "nohup").string(), "--jobs", "2"},
                               Folder / "nohup.log");
    std::signal(SIGHUP, previous);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The hangup at 400 ms must not end the run. The SIGTERM 400 ms later does, with status 130
    // and a message naming SIGTERM.
    kill(pid, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitCli(pid), 130);
    EXPECT_NE(ReadText(Folder / "nohup.log").find("interrupted by SIGTERM"), std::string::npos)
        << ReadText(Folder / "nohup.log");
}

// Two runs into one folder that both find a name free: the one that writes second never
// replaces the first one's picture, and says so. Each run lists the pictures it wrote; no
// picture is in both lists, and each holds its own run's picture size.
TEST_F(Cli, TwoRunsIntoOneFolderNeverReplaceEachOther) {
    const std::string video = CopyVideo(fixtures::Mpeg4AviLong());
    const fs::path out = Folder / "out";
    // One run writes 320 x 240 pictures and the other 160 x 120, so a file's size tells which run
    // wrote it.
    const std::vector<std::string> sizes = {"320x240", "160x120"};
    std::vector<pid_t> runs;
    // Both runs start before either is waited on, so they write into out at the same time.
    // --overwrite skip makes each keep a picture the other already wrote.
    for (size_t i = 0; i < sizes.size(); ++i)
        runs.push_back(
            StartCli({"export", video, "--ips", "10", "--end", "6", "--to", out.string(), "--size",
                      sizes[i], "--format", "bmp", "--overwrite", "skip", "--jobs", "2",
                      "--manifest", (Folder / ("list" + std::to_string(i) + ".csv")).string()},
                     Folder / ("run" + std::to_string(i) + ".log")));
    // Maps each picture path to the index of the run that listed it as written.
    std::map<std::string, size_t> writer;
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_GT(runs[i], 0);
        const int status = WaitCli(runs[i]);
        const std::string output = ReadText(Folder / ("run" + std::to_string(i) + ".log"));
        // Status 1 is allowed only with the message that another run took the name meanwhile.
        EXPECT_TRUE(status == 0 || status == 1) << output;
        if (status == 1) {
            EXPECT_NE(output.find("created a file of that name meanwhile"), std::string::npos)
                << output;
        }
        std::istringstream rows(ReadText(Folder / ("list" + std::to_string(i) + ".csv")));
        std::string row;
        std::getline(rows, row); // the header
        while (std::getline(rows, row)) {
            // A picture the other run wrote first is listed too, as kept.
            if (row.ends_with(",true"))
                continue;
            // The first field, the text before the first comma, is the picture's path.
            const std::string file = row.substr(0, row.find(','));
            EXPECT_EQ(writer.count(file), 0u) << file << " is listed by both runs";
            writer[file] = i;
        }
    }
    // --end 6 at ten a second is 60 names. Both runs aim at the same 60, and each name ends up
    // with exactly one writer.
    EXPECT_EQ(Files(".bmp", out).size(), 60u);
    EXPECT_EQ(writer.size(), 60u);
    // A whole 24-bit BMP of the size its run asked for: 54 header bytes and rows of 3 bytes
    // a pixel, a multiple of 4 each (both widths are).
    for (const auto &[file, run] : writer) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadText(file);
        // 26 bytes cover the width at offset 18 and the height at offset 22 of the BMP header.
        ASSERT_GE(bytes.size(), 26u);
        int32_t width = 0, height = 0;
        std::memcpy(&width, bytes.data() + 18, 4);
        std::memcpy(&height, bytes.data() + 22, 4);
        EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), sizes[run]);
        // For 320 x 240 that is 54 + 3 x 320 x 240 = 230 454 bytes; a file of any other length
        // fails.
        EXPECT_EQ(bytes.size(), 54u + 3u * width * height);
    }
    // Neither run may leave a temporary file in the shared folder.
    EXPECT_TRUE(TemporaryFiles(out).empty());
}
