#include "export/writers/AtomicFile.h"

#include <cerrno>
#include <cstdio>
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

std::string NameTakenText(const std::string &path) {
    return "Cannot write " + path +
           ": another program created a file of that name meanwhile; it is left as it is";
}

// Gives the temporary file the final name only while that name is free, so a file another
// run created after our check is never replaced. File systems without the no-replace
// rename get a hard link, which fails just as surely on a taken name; the few with neither
// get a last look just before a plain rename.
void TakeFreeName(TempFile &temp, const std::string &path) {
    if (renameat2(AT_FDCWD, temp.Path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        temp.Committed = true;
        return;
    }
    if (errno == EEXIST)
        throw WriteError(NameTakenText(path));
    if (errno != EINVAL && errno != ENOSYS)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    if (link(temp.Path.c_str(), path.c_str()) == 0)
        return; // the temporary name goes with the temporary file
    if (errno == EEXIST)
        throw WriteError(NameTakenText(path));
    if (errno != EPERM && errno != EOPNOTSUPP)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    if (NameIsTaken(path))
        throw WriteError(NameTakenText(path));
    if (rename(temp.Path.c_str(), path.c_str()) != 0)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    temp.Committed = true;
}

} // namespace

bool NameIsTaken(const std::string &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes,
                         ExistingFile existing) {
    if (path.empty() || path.back() == '/')
        throw WriteError("Cannot write a picture without a file name: \"" + path + "\"");

    // The name itself, not what a link there points to: the new file replaces the link.
    struct stat found {};
    const bool taken = lstat(path.c_str(), &found) == 0;
    const bool regularFile = taken && S_ISREG(found.st_mode);
    if (taken) {
        if (existing == ExistingFile::Keep)
            throw WriteError(NameTakenText(path));
        if (S_ISDIR(found.st_mode))
            throw WriteError("Cannot write " + path + ": it is a folder");
        // Renaming over a read-only file would succeed; the user's protection must win. A
        // file without any write permission counts as read-only even for the superuser,
        // as a read-only attribute would.
        if (regularFile && access(path.c_str(), W_OK) != 0)
            throw WriteError("Cannot write " + path + ": " + Reason(errno));
        if (regularFile && (found.st_mode & 0222) == 0)
            throw WriteError("Cannot write " + path + ": the file is read-only");
    }

    TempFile temp(path);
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
    if (regularFile)
        fchmod(temp.Fd, found.st_mode & 07777);
    // No flush to the disk before the rename: the rename alone keeps readers from ever
    // seeing a partial picture, and a flush per frame would slow a long export down
    // several times over.
    int fd = temp.Fd;
    temp.Fd = -1;
    if (close(fd) != 0)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    if (existing == ExistingFile::Keep) {
        TakeFreeName(temp, path);
        return;
    }
    if (rename(temp.Path.c_str(), path.c_str()) != 0)
        throw WriteError("Cannot write " + path + ": " + Reason(errno));
    temp.Committed = true;
}
