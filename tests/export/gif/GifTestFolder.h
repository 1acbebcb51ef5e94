/*
 * Each test gets its own randomly named folder under the system temporary folder. File builds
 * paths inside it and EntryCount counts its direct entries. The destructor gives the owner full
 * rights back on the folder and removes everything in it, ignoring any errors.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class GifTestFolder {
  public:
    GifTestFolder() {
        std::random_device seed;
        Path = std::filesystem::temp_directory_path() /
               ("stillreel-gif-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(Path);
    }
    ~GifTestFolder() {
        std::error_code ignored;
        // This restores the owner's rights in case a test narrowed them, so remove_all can go
        // ahead.
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Path, ignored);
    }
    std::string File(const std::string &name) const { return (Path / name).string(); }
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Path),
                                                 std::filesystem::directory_iterator()));
    }

    std::filesystem::path Path;
};
