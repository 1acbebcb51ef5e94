#include "export/writers/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "export/WriteError.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ScratchFolder {
  protected:
    void Write(const std::string &path, const std::string &text) {
        WriteFileAtomically(path, {reinterpret_cast<const uint8_t *>(text.data()), text.size()});
    }
    std::string Text(const std::string &path) {
        const auto b = ReadBytes(path);
        return {b.begin(), b.end()};
    }
    // Nothing but the expected names: no temporary file left behind.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(Folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool Root() { return geteuid() == 0; }
};

} // namespace

TEST_F(AtomicFileTest, CreatesAndReplaces) {
    const std::string path = PathOf("a.bin");
    Write(path, "first version, longer");
    Write(path, "second");
    EXPECT_EQ(Text(path), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, MissingFolderRaisesAndCreatesNothing) {
    EXPECT_THROW(Write(PathOf("missing/a.bin"), "x"), WriteError);
    EXPECT_TRUE(Names().empty());
}

TEST_F(AtomicFileTest, ReadOnlyFileIsLeftUntouched) {
    const std::string path = PathOf("locked.bin");
    Write(path, "original");
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_THROW(Write(path, "replacement"), WriteError);
    EXPECT_EQ(Text(path), "original");
    EXPECT_EQ(Names(), std::vector<std::string>{"locked.bin"});
}

TEST_F(AtomicFileTest, ReadOnlyFolderLeavesTheExistingFile) {
    if (Root())
        GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string path = PathOf("kept.bin");
    Write(path, "original");
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(Write(path, "replacement"), WriteError);
    fs::permissions(Folder, fs::perms::owner_all);
    EXPECT_EQ(Text(path), "original");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.bin"});
}

TEST_F(AtomicFileTest, FolderInTheWayRaises) {
    fs::create_directory(PathOf("taken.bin"));
    EXPECT_THROW(Write(PathOf("taken.bin"), "x"), WriteError);
    EXPECT_TRUE(fs::is_directory(PathOf("taken.bin")));
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    const std::string path = PathOf("shared.bin");
    Write(path, "one");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    Write(path, "two");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

// A link at the name is replaced itself, whether its target exists or not; what it points
// to is never written, and a link counts as a file that is there.
TEST_F(AtomicFileTest, LinkAtTheNameIsReplacedNotFollowed) {
    const std::string outside = PathOf("elsewhere");
    fs::create_directory(outside);
    struct Case {
        const char *name;
        bool targetExists;
    } cases[] = {{"link to a file", true}, {"dangling link", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = outside + "/target.bin";
        const std::string link = PathOf("link.bin");
        fs::remove(target);
        fs::remove(link);
        if (c.targetExists)
            Write(target, "old");
        fs::create_symlink(target, link);
        EXPECT_TRUE(NameIsTaken(link));
        Write(link, "new");
        EXPECT_FALSE(fs::is_symlink(link));
        EXPECT_EQ(Text(link), "new");
        EXPECT_EQ(fs::exists(target), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(Text(target), "old");
        }
    }
}

// A name found free may not be taken from a file that appeared there meanwhile, link or not;
// the temporary file goes and the newcomer stays as it was.
TEST_F(AtomicFileTest, KeepNeverReplacesWhatAppearedAtTheName) {
    const std::string path = PathOf("raced.bin");
    Write(path, "the other run's picture");
    try {
        WriteFileAtomically(path, {reinterpret_cast<const uint8_t *>("ours"), 4},
                            ExistingFile::Keep);
        ADD_FAILURE() << "a taken name was replaced";
    } catch (const WriteError &error) {
        EXPECT_NE(std::string(error.what()).find("created a file of that name meanwhile"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(Text(path), "the other run's picture");

    const std::string link = PathOf("dangling.bin");
    fs::create_symlink(PathOf("nowhere"), link);
    EXPECT_THROW(
        WriteFileAtomically(link, {reinterpret_cast<const uint8_t *>("x"), 1}, ExistingFile::Keep),
        WriteError);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(PathOf("nowhere")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"dangling.bin", "raced.bin"}));

    WriteFileAtomically(PathOf("free.bin"), {reinterpret_cast<const uint8_t *>("x"), 1},
                        ExistingFile::Keep);
    EXPECT_EQ(Text(PathOf("free.bin")), "x");
}

// Many writers racing for one free name: exactly one wins, whole, and every other is told.
TEST_F(AtomicFileTest, RacingWritersOfAFreeNameLeaveOneWholeFile) {
    const std::string path = PathOf("contested.bin");
    constexpr int kWriters = 8;
    std::vector<std::string> texts;
    for (int i = 0; i < kWriters; ++i)
        texts.push_back(std::string(200000, static_cast<char>('a' + i)));
    std::atomic<int> won{0}, refused{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            try {
                WriteFileAtomically(
                    path, {reinterpret_cast<const uint8_t *>(texts[i].data()), texts[i].size()},
                    ExistingFile::Keep);
                ++won;
            } catch (const WriteError &) {
                ++refused;
            }
        });
    for (auto &writer : writers)
        writer.join();
    EXPECT_EQ(won, 1);
    EXPECT_EQ(refused, kWriters - 1);
    const std::string text = Text(path);
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), text) != texts.end());
    EXPECT_EQ(Names(), std::vector<std::string>{"contested.bin"});
}
