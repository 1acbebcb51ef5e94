#include "video/FFmpegLibraries.h"

#include <dlfcn.h>
#include <filesystem>
#include <regex>
#include <vector>

namespace {

struct LibrarySpec {
    const char *name;     // e.g. "avutil"
    unsigned headerMajor; // major version the program was compiled against
};

// Dependency order matters: the copies in LibAV have no RUNPATH, so each library's needs
// must already be loaded (found by soname) before it is opened. Opening avformat first
// would pull the system's avcodec and avutil in beside the copies, and two copies of one
// library deadlock inside the decoder.
const LibrarySpec kLibraries[] = {
    {"avutil", LIBAVUTIL_VERSION_MAJOR},   {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
    {"avcodec", LIBAVCODEC_VERSION_MAJOR}, {"avformat", LIBAVFORMAT_VERSION_MAJOR},
    {"swscale", LIBSWSCALE_VERSION_MAJOR},
};

// The file lib<name>.so.<major> in the folder, preferring the major we were built for.
std::filesystem::path FindLibrary(const std::filesystem::path &folder, const LibrarySpec &spec) {
    const std::string wanted =
        "lib" + std::string(spec.name) + ".so." + std::to_string(spec.headerMajor);
    std::error_code ec;
    if (std::filesystem::exists(folder / wanted, ec))
        return folder / wanted;
    const std::regex pattern("lib" + std::string(spec.name) + R"(\.so\.\d+)");
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        if (std::regex_match(entry.path().filename().string(), pattern))
            return entry.path();
    return {};
}

template <typename F> bool Resolve(void *handle, const char *name, F &target, std::string &error) {
    target = reinterpret_cast<F>(dlsym(handle, name));
    if (!target)
        error = std::string("function ") + name + " is missing from the FFmpeg libraries";
    return target != nullptr;
}

} // namespace

bool FFmpegLibraries::Load(const std::string &folder, std::string &error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "library folder " + folder + " does not exist";
        return false;
    }
    std::vector<void *> handles;
    auto fail = [&](const std::string &message) {
        error = message;
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            dlclose(*it);
        *this = FFmpegLibraries{};
        return false;
    };

    for (const LibrarySpec &spec : kLibraries) {
        const auto path = FindLibrary(folder, spec);
        if (path.empty())
            return fail("library lib" + std::string(spec.name) + " is missing from " + folder);
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return fail("cannot load " + path.string() + ": " + dlerror());
        handles.push_back(handle);
    }

    bool ok = true;
#define STILLREEL_RESOLVE(name) ok = ok && Resolve(handle, #name, name, error);
    void *handle = handles[0];
    STILLREEL_AVUTIL_FUNCTIONS(STILLREEL_RESOLVE)
    handle = handles[1];
    STILLREEL_SWRESAMPLE_FUNCTIONS(STILLREEL_RESOLVE)
    handle = handles[2];
    STILLREEL_AVCODEC_FUNCTIONS(STILLREEL_RESOLVE)
    handle = handles[3];
    STILLREEL_AVFORMAT_FUNCTIONS(STILLREEL_RESOLVE)
    handle = handles[4];
    STILLREEL_SWSCALE_FUNCTIONS(STILLREEL_RESOLVE)
#undef STILLREEL_RESOLVE
    if (!ok)
        return fail(error);

    // Structures are laid out as the headers say; a library of another major version
    // would read them differently.
    const unsigned found[] = {avutil_version(), swresample_version(), avcodec_version(),
                              avformat_version(), swscale_version()};
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        const unsigned major = found[i] >> 16;
        if (major != kLibraries[i].headerMajor)
            return fail("lib" + std::string(kLibraries[i].name) + " has major version " +
                        std::to_string(major) + ", Stillreel needs " +
                        std::to_string(kLibraries[i].headerMajor));
    }
    av_log_set_level(AV_LOG_QUIET);
    return true;
}

std::string FFmpegLibraries::ErrorText(int code) const {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror && av_strerror(code, text, sizeof text) == 0)
        return text;
    return "error " + std::to_string(code);
}
