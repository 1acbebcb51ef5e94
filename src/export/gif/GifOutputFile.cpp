#include "export/gif/GifOutputFile.h"

#include "export/WriteError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason() {
    return std::strerror(errno);
}

// The process's umask, read without changing it (umask() itself would briefly set it).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

bool WriteAll(int fd, const uint8_t *data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void WriteFileReplacing(const std::string &path, std::span<const uint8_t> bytes) {
    if (path.empty())
        throw WriteError("cannot write a file without a name");

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            throw WriteError("cannot write " + path + ": it is a folder");
        if (::access(path.c_str(), W_OK) != 0)
            throw WriteError("cannot write " + path + ": " + Reason());
        // A file marked read-only for everybody stays so, even for the administrator.
        if ((existing.st_mode & 0222) == 0)
            throw WriteError("cannot write " + path + ": the file is read-only");
        mode = existing.st_mode & 07777;
    }

    // A short hidden name in the destination's folder: the rename then stays within one
    // file system, and a destination name near the length limit still leaves room.
    const auto slash = path.find_last_of('/');
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                       ".stillreel-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw WriteError("cannot create " + path + ": " + Reason());

    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    std::string failure = ok ? std::string() : Reason();
    if (ok && ::fchmod(fd, mode) != 0) {
        ok = false;
        failure = Reason();
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = Reason();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = Reason();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = Reason();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw WriteError("cannot write " + path + ": " + failure);
    }
}
