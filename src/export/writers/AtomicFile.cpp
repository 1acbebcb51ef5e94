#include "export/writers/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "export/WriteError.h"

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// A symbolic link is written through, as opening the link for writing would, so the link
// itself survives the rename.
std::string ResolveTarget(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
        // A dangling link: write where it points, relative to the link's folder.
        char target[PATH_MAX];
        ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        target[n] = '\0';
        if (target[0] == '/')
            return target;
        auto slash = path.rfind('/');
        return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
    return resolved;
}

class TempFile {
  public:
    explicit TempFile(const std::string &target) {
        auto slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        std::random_device seed;
        std::mt19937 generator(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            // A short hidden name of its own, so that a target whose name is already at the
            // file system's length limit can still be written.
            Path = folder + ".stillreel-" + std::to_string(generator() % 1000000000u) + ".tmp";
            // O_EXCL never follows or reuses a name someone else placed here; 0666 lets the
            // umask decide the permissions, as for any newly created file.
            Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (Fd >= 0 || errno != EEXIST)
                break;
        }
        if (Fd < 0)
            throw WriteError("Cannot create " + target + ": " + Reason(errno));
    }
    ~TempFile() {
        if (Fd >= 0)
            close(Fd);
        if (!Committed)
            unlink(Path.c_str());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    std::string Path;
    int Fd = -1;
    bool Committed = false;
};

} // namespace

void WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes) {
    if (path.empty() || path.back() == '/')
        throw WriteError("Cannot write a picture without a file name: \"" + path + "\"");
    const std::string target = ResolveTarget(path);

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw WriteError("Cannot write " + path + ": it is a folder");
        // Renaming over a read-only file would succeed; the user's protection must win. A
        // file without any write permission counts as read-only even for the superuser,
        // as a read-only attribute would.
        if (access(target.c_str(), W_OK) != 0)
            throw WriteError("Cannot write " + path + ": " + Reason(errno));
        if ((existing.st_mode & 0222) == 0)
            throw WriteError("Cannot write " + path + ": the file is read-only");
    }

    TempFile temp(target);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(temp.Fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw WriteError("Cannot write " + path + ": " + Reason(errno));
        }
        done += static_cast<size_t>(n);
    }
    if (exists)
        fchmod(temp.Fd, existing.st_mode & 07777);
    // No flush to the disk before the rename: the rename alone keeps readers from ever
    // seeing a partial picture, and a flush per frame would slow a long export down
    // several times over.
    int fd = temp.Fd;
    temp.Fd = -1;
    if (close(fd) != 0)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    if (rename(temp.Path.c_str(), target.c_str()) != 0)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    temp.Committed = true;
}
