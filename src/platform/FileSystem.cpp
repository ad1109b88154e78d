#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/Exception.h"

namespace vandrel::platform {
namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void RaiseFileError(const std::string& what, const std::string& path) {
    throw EFileError(what + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) RaiseFileError("Cannot open file", path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) RaiseFileError("Cannot read file", path);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    {
        FileHandle file(std::fopen(temporary.c_str(), "wb"));
        if (!file) RaiseFileError("Cannot create file", temporary);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        if (!written || std::fflush(file.get()) != 0) {
            file.reset();
            std::remove(temporary.c_str());
            RaiseFileError("Cannot write file", path);
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        throw EFileError("Cannot write file \"" + path + "\": " + error.message());
    }
}

FileStamp StampOf(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) throw EFileError("Cannot open file \"" + path + "\": " + error.message());
    const auto time = fs::last_write_time(path, error);
    if (error) throw EFileError("Cannot open file \"" + path + "\": " + error.message());
    return FileStamp{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace vandrel::platform
