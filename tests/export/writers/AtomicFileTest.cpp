#include "export/writers/AtomicFile.h"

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

TEST_F(AtomicFileTest, LinkIsWrittenThroughAndKept) {
    const std::string target = PathOf("target.bin");
    const std::string link = PathOf("link.bin");
    Write(target, "old");
    fs::create_symlink(target, link);
    Write(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Text(target), "new");
}
