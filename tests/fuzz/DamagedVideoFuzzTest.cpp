// Damaged videos, made here from the numbered fixtures (cut short, bytes flipped, halves of
// two videos spliced), run through the real stillreel-cli: probe, capture and export, each
// under a time limit. Whatever the damage, the program must not crash or hang, must not
// write a picture the video does not hold, and must not report success for a failure.

#include "fixtures/VideoFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kCli = std::string(STILLREEL_BIN_DIR) + "/stillreel-cli";

// Far beyond what a two-second video takes on a busy machine; only a hang reaches it.
constexpr auto kTimeLimit = std::chrono::seconds(20);

std::string ReadText(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct LimitedRun {
    int Status = -1; // the exit status when the program ended by itself
    int Signal = 0;  // the signal that ended it, when one did
    bool TimedOut = false;
    std::string Output; // standard output and standard error together
};

std::string Describe(const LimitedRun &run) {
    if (run.TimedOut)
        return "hung (killed after the time limit)";
    if (run.Signal != 0)
        return std::string("ended by signal ") + strsignal(run.Signal);
    return "exit " + std::to_string(run.Status);
}

// Runs the command line without a shell, killing it when it outlives the time limit.
LimitedRun RunLimited(std::vector<std::string> arguments, const fs::path &log) {
    arguments.insert(arguments.begin(), kCli);
    const pid_t pid = fixtures::StartProgram(arguments, log.string());
    LimitedRun run;
    if (pid < 0) {
        run.Output = "cannot start " + kCli;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!run.TimedOut && WIFSIGNALED(status))
        run.Signal = WTERMSIG(status);
    if (!run.TimedOut && WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    run.Output = ReadText(log);
    return run;
}

// A numbered video the corpus is made from, and the highest frame number it holds.
struct Source {
    std::string Path;
    int LastFrame;
};

struct DamagedVideo {
    std::string Name;
    std::string Bytes;
    // The highest frame number it holds, for a video cut short, whose pictures are whole as
    // far as they go. Flipped bits and a splice damage pictures themselves, and a damaged
    // picture may show any number or none: there is nothing to check its number against.
    std::optional<int> LastFrame;
};

// The first part of the file, as a download cut short leaves it.
DamagedVideo Truncated(const Source &source, const std::string &bytes, int percent) {
    return {"cut at " + std::to_string(percent) + "%",
            bytes.substr(0, bytes.size() * static_cast<size_t>(percent) / 100), source.LastFrame};
}

// Single bits flipped at positions a fixed seed chooses within the first `span` bytes, so
// every run of the test damages the same bytes.
DamagedVideo Flipped(std::string bytes, unsigned seed, size_t span, int flips) {
    std::mt19937 random(seed);
    span = std::min(span, bytes.size());
    for (int i = 0; i < flips; ++i)
        bytes[random() % span] ^= static_cast<char>(1u << (random() % 8));
    return {std::to_string(flips) + " bits flipped in the first " + std::to_string(span) +
                " bytes (seed " + std::to_string(seed) + ")",
            std::move(bytes), std::nullopt};
}

// The first half of one video followed by the second half of another.
DamagedVideo Spliced(const std::string &firstBytes, const std::string &secondPath) {
    const std::string secondBytes = ReadText(secondPath);
    return {"first half spliced to the second half of " + fs::path(secondPath).filename().string(),
            firstBytes.substr(0, firstBytes.size() / 2) +
                secondBytes.substr(secondBytes.size() / 2),
            std::nullopt};
}

std::vector<DamagedVideo> DamagedCorpus(const Source &source, const std::string &spliceWith) {
    const std::string bytes = ReadText(source.Path);
    std::vector<DamagedVideo> corpus;
    for (const int percent : {10, 40, 75, 97})
        corpus.push_back(Truncated(source, bytes, percent));
    corpus.push_back(Flipped(bytes, 1, bytes.size(), 8));
    corpus.push_back(Flipped(bytes, 2, bytes.size(), 64));
    // Headers, stream descriptions and the first pictures' framing.
    corpus.push_back(Flipped(bytes, 3, 4096, 16));
    corpus.push_back(Spliced(bytes, spliceWith));
    return corpus;
}

// The frame numbers of the pictures, read by the ffmpeg tool in the order of their names;
// -1 for a picture whose number cannot be read (a damaged picture may blur it).
std::vector<int> FramesOf(const std::vector<fs::path> &pictures, const fs::path &scratch) {
    std::vector<int> frames;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const fs::path ppm = scratch / (std::to_string(i) + ".ppm");
        fixtures::RunProgram({"ffmpeg", "-v", "error", "-i", pictures[i].string(), "-pix_fmt",
                              "rgb24", ppm.string()});
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) {
            frames.push_back(-1);
            continue;
        }
        TDibRaster picture;
        picture.Allocate(width, height, 24);
        std::vector<char> row(static_cast<size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            in.read(row.data(), static_cast<std::streamsize>(row.size()));
            uint8_t *target = picture.Row(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                target[3 * x] = static_cast<uint8_t>(row[3 * x + 2]);
                target[3 * x + 1] = static_cast<uint8_t>(row[3 * x + 1]);
                target[3 * x + 2] = static_cast<uint8_t>(row[3 * x]);
            }
        }
        frames.push_back(fixtures::ReadFrameNumber(picture));
    }
    return frames;
}

std::vector<fs::path> FilesIn(const fs::path &folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string FramesText(const std::vector<int> &frames) {
    std::string text;
    for (const int f : frames) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(f);
    }
    return text;
}

class DamagedVideos : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::path(fixtures::FixtureFolder()) / "fuzz" / info->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }

    // Every damaged form of the source through probe, capture and export.
    void RunCorpus(const Source &source, const std::string &spliceWith) {
        const std::string extension = fs::path(source.Path).extension().string();
        int index = 0;
        for (const DamagedVideo &video : DamagedCorpus(source, spliceWith)) {
            SCOPED_TRACE(fs::path(source.Path).filename().string() + ", " + video.Name);
            const fs::path folder = Folder / std::to_string(index++);
            fs::create_directories(folder);
            const fs::path path = folder / ("damaged" + extension);
            WriteBytes(path, video.Bytes);
            Probe(path, folder);
            Capture(path, folder, video.LastFrame);
            Export(path, folder, video.LastFrame);
        }
    }

    // The command line's reading of a picture's frame number, checked against the video.
    static void ExpectFramesOfTheVideo(const std::vector<int> &frames, int lastFrame,
                                       const std::string &output) {
        for (const int frame : frames)
            EXPECT_LE(frame, lastFrame)
                << "a picture the video does not hold: " << FramesText(frames) << "\n"
                << output;
    }

    void Probe(const fs::path &video, const fs::path &folder) {
        const LimitedRun run =
            RunLimited({"probe", video.string(), "--json"}, folder / "probe.log");
        ASSERT_TRUE(!run.TimedOut && run.Signal == 0 && (run.Status == 0 || run.Status == 1))
            << "probe " << Describe(run) << "\n"
            << run.Output;
        if (run.Status != 0)
            return;
        // Success is a description of a video that has pictures.
        const std::regex size("\"Width\": ([0-9]+), \"Height\": ([0-9]+)");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(run.Output, found, size)) << run.Output;
        EXPECT_GT(std::stoi(found[1]), 0) << run.Output;
        EXPECT_GT(std::stoi(found[2]), 0) << run.Output;
    }

    void Capture(const fs::path &video, const fs::path &folder, std::optional<int> lastFrame) {
        const fs::path picture = folder / "capture.png";
        const LimitedRun run =
            RunLimited({"capture", video.string(), "--at", "0.5", "-o", picture.string()},
                       folder / "capture.log");
        ASSERT_TRUE(!run.TimedOut && run.Signal == 0 && (run.Status == 0 || run.Status == 1))
            << "capture " << Describe(run) << "\n"
            << run.Output;
        EXPECT_EQ(run.Status == 0, fs::exists(picture))
            << "a capture is written exactly when it succeeds\n"
            << run.Output;
        if (lastFrame && fs::exists(picture)) {
            ExpectFramesOfTheVideo(FramesOf({picture}, folder / "capture-read"), *lastFrame,
                                   run.Output);
        }
    }

    void Export(const fs::path &video, const fs::path &folder, std::optional<int> lastFrame) {
        const fs::path pictures = folder / "pictures";
        const LimitedRun run = RunLimited({"export", video.string(), "--ips", "5", "--format",
                                           "png", "--to", pictures.string(), "--overwrite", "all"},
                                          folder / "export.log");
        ASSERT_TRUE(!run.TimedOut && run.Signal == 0 && (run.Status == 0 || run.Status == 1))
            << "export " << Describe(run) << "\n"
            << run.Output;
        const std::vector<fs::path> files = FilesIn(pictures);

        // The count the run reports is the count on disk; a success wrote every picture.
        const std::regex wrote("Wrote ([0-9]+) of ([0-9]+) pictures");
        std::smatch found;
        if (std::regex_search(run.Output, found, wrote)) {
            EXPECT_EQ(files.size(), std::stoul(found[1])) << run.Output;
            if (run.Status == 0) {
                EXPECT_EQ(found[1], found[2]) << run.Output;
            }
        } else {
            EXPECT_NE(run.Status, 0) << "a success says what it wrote\n" << run.Output;
            EXPECT_TRUE(files.empty()) << files.size() << " pictures written unreported\n"
                                       << run.Output;
        }

        if (!lastFrame)
            return;
        // Five pictures a second of a 25-frame-a-second video are each a frame of their
        // own: a frame written twice is a copy standing in for a picture the video lacks,
        // which only a run that says it failed may leave.
        const std::vector<int> frames = FramesOf(files, folder / "export-read");
        ExpectFramesOfTheVideo(frames, *lastFrame, run.Output);
        std::map<int, int> copies;
        for (const int frame : frames)
            if (frame >= 0)
                ++copies[frame];
        const bool repeated = std::any_of(copies.begin(), copies.end(),
                                          [](const auto &entry) { return entry.second > 1; });
        if (repeated) {
            EXPECT_NE(run.Status, 0)
                << "the same frame written again, and success reported: " << FramesText(frames)
                << "\n"
                << run.Output;
        }
    }

    fs::path Folder;
};

Source AviSource() {
    return {fixtures::Mpeg4Avi(), 49};
}

Source MkvSource() {
    return {fixtures::MjpegMkv(), 49};
}

Source Mp4Source() {
    const std::string h264 = fixtures::H264Mp4();
    if (!h264.empty())
        return {h264, 49};
    return {fixtures::WriteVideo({.fileName = "fuzz-source.mp4", .codec = "mpeg4"}), 49};
}

Source TsSource() {
    return {fixtures::WriteVideo({.fileName = "fuzz-source.ts",
                                  .codec = "mpeg2video",
                                  .extraArguments = {"-q:v", "3", "-g", "12"}}),
            49};
}

TEST_F(DamagedVideos, Avi) {
    // Spliced with a longer video of the same kind, whose second half the demuxer follows.
    RunCorpus(AviSource(), fixtures::Mpeg4AviLong());
}

TEST_F(DamagedVideos, Mp4) {
    RunCorpus(Mp4Source(), MkvSource().Path);
}

TEST_F(DamagedVideos, Mkv) {
    RunCorpus(MkvSource(), TsSource().Path);
}

TEST_F(DamagedVideos, Ts) {
    RunCorpus(TsSource(), AviSource().Path);
}

} // namespace
