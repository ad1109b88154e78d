#pragma once
// Zip archives for tests: written with libzip, then patched byte by byte
// where a test needs one that lies about itself.

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::testing {

struct ZipEntry {
    std::string Name;  // bytes as stored; a trailing "/" makes a folder
    std::string Bytes;
    bool Deflate = true;
};

inline void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) throw std::runtime_error("cannot create " + path);
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = 0;
        if (!entry.Name.empty() && entry.Name.back() == '/') {
            index = zip_dir_add(archive, entry.Name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            zip_source_t* source = zip_source_buffer(archive, entry.Bytes.data(), entry.Bytes.size(), 0);
            index = zip_file_add(archive, entry.Name.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) throw std::runtime_error(std::string("cannot add: ") + zip_strerror(archive));
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error(std::string("cannot write: ") + zip_strerror(archive));
}

// Every file below `folder`, named as `top` + "/" + its path below it, in
// byte order of the names.
inline std::vector<ZipEntry> FolderAsZipEntries(const std::filesystem::path& folder, const std::string& top) {
    std::vector<ZipEntry> entries;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        entries.push_back({top + "/" + file.path().lexically_relative(folder).generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {})});
    }
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.Name < b.Name; });
    return entries;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each place where a header with signature `signature` starts.
inline std::vector<std::size_t> HeaderOffsets(const std::string& bytes, std::string_view signature) {
    std::vector<std::size_t> offsets;
    for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
        offsets.push_back(at);
    }
    return offsets;
}

inline const std::string kLocalHeader("PK\x03\x04", 4);
inline const std::string kCentralHeader("PK\x01\x02", 4);

inline void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the uncompressed size every header records (offset 22 of a local
// header, 24 of a central one).
inline void SetRecordedSizes(std::string& bytes, std::uint32_t size) {
    for (const auto at : HeaderOffsets(bytes, kLocalHeader)) PutLittleEndian(bytes, at + 22, size, 4);
    for (const auto at : HeaderOffsets(bytes, kCentralHeader)) PutLittleEndian(bytes, at + 24, size, 4);
}

// Sets bit 0 of the general-purpose flags (offset 6 of a local header, 8 of
// a central one): the entry claims to be encrypted.
inline void SetEncryptedFlags(std::string& bytes) {
    for (const auto at : HeaderOffsets(bytes, kLocalHeader)) bytes[at + 6] = static_cast<char>(bytes[at + 6] | 1);
    for (const auto at : HeaderOffsets(bytes, kCentralHeader)) bytes[at + 8] = static_cast<char>(bytes[at + 8] | 1);
}

// Replaces every occurrence of a name by another of the same length.
inline void RenameEverywhere(std::string& bytes, std::string_view from, std::string_view to) {
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
        bytes.replace(at, from.size(), to);
    }
}

}  // namespace vandrel::testing
