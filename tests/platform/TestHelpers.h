#pragma once
// Helpers of the file-system tests: temporary folders and environment
// variables that are restored after the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace vandrel::testing {

// Creates a folder of its own under the temporary folder, named `prefix`
// and a random suffix. Neither the process id nor the C library's mkdtemp
// tells processes apart on the web (every one is process 42, and mkdtemp
// names by the millisecond and by addresses that are the same in each), so
// tests that run together would share folders; a fresh random suffix and a
// folder that did not exist before keep them apart everywhere.
inline std::filesystem::path CreateUniqueTempFolder(std::string_view prefix) {
    std::random_device entropy;
    std::uniform_int_distribution<unsigned long long> suffix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder =
            std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(suffix(entropy)));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) std::abort();
    }
    std::abort();
}

// A fresh temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() : path_(CreateUniqueTempFolder("vandrel-test-")) {}
    ~TempFolder() {
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

    // Writes a file below the folder, creating its parents; returns its path.
    std::string Write(const std::string& relative, const std::string& bytes = "x") const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

// Sets environment variables for one test and restores them after it.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace vandrel::testing
