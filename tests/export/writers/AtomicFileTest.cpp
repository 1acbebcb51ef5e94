#include "export/writers/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fcntl.h>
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
    std::vector<std::string> TemporaryNames() {
        std::vector<std::string> names;
        for (const std::string &name : Names())
            if (name.rfind(".stillreel-", 0) == 0)
                names.push_back(name);
        return names;
    }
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

// Another program creates the file while ours is still being written: the finished file
// must not take its place. The other program waits for our temporary file to appear, so
// its file comes between our look at the name and our rename.
TEST_F(AtomicFileTest, FileCreatedWhileOursIsWrittenIsKept) {
    const std::string path = PathOf("contested.bin");
    // Large enough that writing it takes far longer than noticing its temporary file.
    const std::vector<uint8_t> ours(64u << 20, 'o');
    for (int attempt = 0; attempt < 5; ++attempt) {
        fs::remove(path);
        std::atomic<bool> done{false}, interposed{false};
        std::thread other([&] {
            while (!done && TemporaryNames().empty()) {
            }
            // O_EXCL: only a file that is there before our rename counts as interposed.
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                interposed = !done && write(fd, "theirs", 6) == 6;
                close(fd);
            }
        });
        bool refused = false;
        try {
            WriteFileAtomically(path, ours, ExistingFile::Keep);
        } catch (const WriteError &) {
            refused = true;
        }
        done = true;
        other.join();
        if (!interposed)
            continue; // ours was finished before the other program came; try again
        EXPECT_TRUE(refused);
        EXPECT_EQ(Text(path), "theirs");
        EXPECT_EQ(Names(), std::vector<std::string>{"contested.bin"});
        return;
    }
    GTEST_SKIP() << "the other program never came between the look and the rename";
}
