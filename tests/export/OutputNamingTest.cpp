/*
 * Checks how export output names are built. The destination folder comes from the video's own
 * folder or from typed text, and numbered file names are padded to the digit count of the frame
 * total. Animated files get a single name, and the overwrite prompt shortens long names. Existing
 * pictures of a run are recognised by name, and base names are made distinct when videos share a
 * folder. Table rows run under SCOPED_TRACE so that a failing row names itself. The folder tests
 * work in a per-process, per-test directory under the temp folder, which SetUp empties and
 * TearDown removes.
 */
#include "export/OutputNaming.h"
#include "export/PictureWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct FolderCase {
    const char *name;
    bool originalFolder;
    const char *videoPath;
    const char *folderText;
    const char *expected;
};
// With the original folder chosen, the video's folder is used with its trailing slash and the
// typed text is ignored. A typed folder gains a slash unless it already ends in one or is empty. A
// video path with no folder gives an empty folder.
const FolderCase kFolders[] = {
    {"original folder keeps its slash", true, "/videos/holiday.avi", "/ignored", "/videos/"},
    {"typed folder gains a slash", false, "/videos/holiday.avi", "/out", "/out/"},
    {"typed folder with slash unchanged", false, "/videos/holiday.avi", "/out/", "/out/"},
    {"empty typed folder stays empty", false, "/videos/holiday.avi", "", ""},
    {"video without folder", true, "holiday.avi", "", ""},
};

TEST(OutputNaming, DestinationFolder) {
    for (const auto &c : kFolders) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DestinationFolder(c.originalFolder, c.videoPath, c.folderText), c.expected);
    }
}

struct NameCase {
    const char *name;
    const char *folder;
    const char *videoPath;
    bool animated;
    const char *key;
    int32_t index, count;
    const char *expected;
};
// The padding width is the digit count of the frame total, not of the index: 120 frames give 000
// to 119, 10 frames turn 9 into 09, and 9 frames need one digit. The number follows the base name
// directly, so clip.part1 becomes clip.part10. Animated names ignore both index and count.
const NameCase kNames[] = {
    {"first of 120", "/v/", "/v/holiday.avi", false, "jpg", 0, 120, "/v/holiday000.jpg"},
    {"last of 120", "/v/", "/v/holiday.avi", false, "jpg", 119, 120, "/v/holiday119.jpg"},
    {"250 frames pad to 3", "/o/", "/v/a.avi", false, "png", 7, 250, "/o/a007.png"},
    {"10 frames pad to 2", "/o/", "/v/a.avi", false, "png", 9, 10, "/o/a09.png"},
    {"9 frames need 1 digit", "/o/", "/v/a.avi", false, "png", 8, 9, "/o/a8.png"},
    {"1000 frames pad to 4", "/o/", "/v/a.avi", false, "tif", 999, 1000, "/o/a0999.tif"},
    {"name without extension", "/out/", "/v/movie", false, "bmp", 4, 5, "/out/movie4.bmp"},
    {"only the last extension goes", "/o/", "/v/clip.part1.avi", false, "ico", 0, 2,
     "/o/clip.part10.ico"},
    {"animated GIF is one name", "/v/", "/v/holiday.avi", true, "gif", 17, 120, "/v/holiday.gif"},
    {"animated WebP is one name", "/o/", "/v/holiday.avi", true, "webp", 3, 120, "/o/holiday.webp"},
    {"dot in a folder name is not an extension", "/o/", "/v.d/movie", false, "pcx", 0, 1,
     "/o/movie0.pcx"},
};

TEST(OutputNaming, FileNamesOfRounds) {
    for (const auto &c : kNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutputFileName(c.folder, VideoBaseName(c.videoPath), c.animated, c.key, c.index,
                                 c.count),
                  c.expected);
    }
}

// Both spellings of a typed folder must end up as the same folder string, or names from one run
// could differ from another's.
TEST(OutputNaming, TypedFolderWithOrWithoutSlashGivesSameNames) {
    const std::string base = VideoBaseName("/v/movie");
    EXPECT_EQ(
        OutputFileName(DestinationFolder(false, "/v/movie", "/out"), base, false, "bmp", 3, 5),
        OutputFileName(DestinationFolder(false, "/v/movie", "/out/"), base, false, "bmp", 3, 5));
}

// The extension comes back lower-cased with its dot. A dot that only appears in a folder name
// gives an empty result.
TEST(OutputNaming, LowerCaseExtensionSelectsWriter) {
    EXPECT_EQ(LowerCaseExtension("/o/a001.jpg"), ".jpg");
    EXPECT_EQ(LowerCaseExtension("/o/CLIP.GIF"), ".gif");
    EXPECT_EQ(LowerCaseExtension("/o.d/noext"), "");
}

// Only the last path component is shown. At 40 characters it is shown whole with an empty Hint.
// Beyond 40 it is cut and followed by "...", and Hint carries the full name. A carriage return
// separates the name from the question text.
TEST(OutputNaming, OverwriteQuestionCutsLongNames) {
    const std::string forty(40, 'a');
    {
        SCOPED_TRACE("exactly 40 characters shown whole");
        const OverwriteQuestion q = MakeOverwriteQuestion("/out/" + forty);
        EXPECT_EQ(q.MessageText, forty + "\ralready exist,overwrite currently file?");
        EXPECT_EQ(q.Hint, "");
    }
    {
        SCOPED_TRACE("41 characters cut to 40 and ...");
        const std::string name = std::string(36, 'c') + "0.jpg";
        ASSERT_EQ(name.size(), 41u);
        const OverwriteQuestion q = MakeOverwriteQuestion("/out/" + name);
        EXPECT_EQ(q.MessageText,
                  name.substr(0, 40) + "...\ralready exist,overwrite currently file?");
        EXPECT_EQ(q.Hint, name);
    }
    {
        SCOPED_TRACE("a cut never splits a character");
        // The two-byte character starts at byte 39 (0-based), so a cut at 40 bytes would split it.
        // The expected text keeps both bytes, 41 in all, before the dots.
        const std::string name = std::string(39, 'd') + "\xC3\xA9" + "9.png"; // é at 40
        const OverwriteQuestion q = MakeOverwriteQuestion(name);
        EXPECT_EQ(q.MessageText,
                  std::string(39, 'd') + "\xC3\xA9...\ralready exist,overwrite currently file?");
        EXPECT_EQ(q.Hint, name);
    }
    EXPECT_EQ(MakeOverwriteQuestion("short.jpg").MessageText,
              "short.jpg\ralready exist,overwrite currently file?");
}

struct PictureNameCase {
    const char *name;
    const char *fileName;
    bool animated;
    bool expected;
};
// A picture of the run must be the base name, then digits only, then a dot and the key. An
// animated file must be exactly the base name, a dot and the key, so a numbered name does not
// match.
const PictureNameCase kPictureNames[] = {
    {"numbered picture", "clip007.jpg", false, true},
    {"one digit", "clip0.jpg", false, true},
    {"no number", "clip.jpg", false, false},
    {"other format", "clip007.png", false, false},
    {"letters after the base name", "clip-2007.jpg", false, false},
    {"other base name", "clap007.jpg", false, false},
    {"animated file", "clip.jpg", true, true},
    {"numbered name is no animated file", "clip0.jpg", true, false},
};

TEST(OutputNaming, IsPictureFileName) {
    for (const auto &c : kPictureNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPictureFileName(c.fileName, "clip", "jpg", c.animated), c.expected);
    }
}

struct BaseNamesCase {
    const char *name;
    std::vector<PicturePlace> videos;
    bool animated;
    std::vector<std::string> expected;
};

TEST(OutputNaming, DistinctBaseNames) {
    // Names clash only within one folder; a clash gets -2, -3 and so on, passing over a variant
    // that another video already uses. For numbered pictures, a name that is the shorter name plus
    // digits also clashes. For example, clip1's file clip10.jpg would read as clip's frame 10, and
    // clip-2's files would read like those of clip-20. Animated files clash only on equal names.
    const BaseNamesCase cases[] = {
        {"different names keep theirs", {{"/o/", "a"}, {"/o/", "b"}}, false, {"a", "b"}},
        {"same name in other folders", {{"/a/", "clip"}, {"/b/", "clip"}}, false, {"clip", "clip"}},
        {"same name, same folder", {{"/o/", "clip"}, {"/o/", "clip"}}, false, {"clip", "clip-2"}},
        {"three alike", {{"/o/", "c"}, {"/o/", "c"}, {"/o/", "c"}}, false, {"c", "c-2", "c-3"}},
        {"a taken variant is passed over",
         {{"/o/", "clip"}, {"/o/", "clip"}, {"/o/", "clip-2"}},
         false,
         {"clip", "clip-3", "clip-2"}},
        {"a number after the name meets the shorter name's numbers",
         {{"/o/", "clip"}, {"/o/", "clip1"}},
         false,
         {"clip", "clip1-2"}},
        {"a variant that meets a later name's numbers is passed over",
         {{"/o/", "clip"}, {"/o/", "clip"}, {"/o/", "clip-20"}},
         false,
         {"clip", "clip-3", "clip-20"}},
        {"animated files meet only by equal names",
         {{"/o/", "clip"}, {"/o/", "clip1"}, {"/o/", "clip"}},
         true,
         {"clip", "clip1", "clip-2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DistinctBaseNames(c.videos, c.animated), c.expected);
    }
}

class DestinationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name in the folder name keep parallel runs and separate tests
        // from sharing a directory.
        Root = fs::temp_directory_path() /
               ("stillreel-dest-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner rights are restored first so that removal can go through even if a test left the
        // folder without them. Errors are ignored so that TearDown never fails.
        fs::permissions(Root, fs::perms::owner_all, ignored);
        fs::remove_all(Root, ignored);
    }
    fs::path Root;
};

// Empty text gives NoFolderGiven. An existing folder is Ready. A missing folder whose parent
// exists is created, with or without a trailing slash, and problem stays empty.
TEST_F(DestinationTest, ChecksAndCreatesOneLevel) {
    std::ofstream(Root / "afile") << "x";
    std::string problem;
    EXPECT_EQ(PrepareDestination("", problem), DestinationCheck::NoFolderGiven);
    EXPECT_EQ(PrepareDestination(Root.string(), problem), DestinationCheck::Ready);
    EXPECT_EQ(PrepareDestination((Root / "new").string() + "/", problem), DestinationCheck::Ready);
    EXPECT_TRUE(fs::is_directory(Root / "new"));
    EXPECT_EQ(problem, "");
}

TEST_F(DestinationTest, AnUnusableFolderSaysWhichAndWhy) {
    std::ofstream(Root / "afile") << "x";
    struct Case {
        const char *name;
        fs::path folder;
        const char *reason;
    } cases[] = {
        {"parent missing", Root / "missing/child", "No such file or directory"},
        {"a file in the way", Root / "afile", "exists and is not a folder"},
        {"a file as the parent", Root / "afile/child", "Not a directory"},
        {"a name too long", Root / std::string(300, 'n'), "File name too long"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_EQ(PrepareDestination(c.folder.string(), problem), DestinationCheck::FolderUnusable);
        // The problem text is the folder as given, a colon, then the reason. A file standing where
        // the folder should be gets its own message; the other reasons match the system's error
        // texts.
        EXPECT_EQ(problem, c.folder.string() + ": " + c.reason);
    }
    // The failed check created nothing along the way: the missing parent is not made, because only
    // one level is ever created.
    EXPECT_FALSE(fs::exists(Root / "missing"));
}

} // namespace
