#include "platform/ZipArchive.h"

#include "platform/Exception.h"

namespace vandrel::platform {

// The web build has no zip library yet: a game in a zip archive is refused
// when it is opened, with the same error an unreadable archive gives, so no
// archive object ever exists here.
struct ZipArchive::Handle {};

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, ArchiveLimits /*limits*/) {
    std::string message = "Cannot open archive \"";
    message.append(path).append("\": games in zip archives do not play in the browser yet");
    throw EFileError(message);
}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::IsFile(std::string_view /*name*/) const { return false; }

bool ZipArchive::IsFolder(std::string_view /*name*/) const { return false; }

std::vector<std::string> ZipArchive::FolderEntries(std::string_view /*folder*/) const { return {}; }

std::optional<std::uint64_t> ZipArchive::FileSize(std::string_view /*name*/) const { return std::nullopt; }

std::vector<std::uint8_t> ZipArchive::Read(std::string_view /*name*/, std::optional<std::uint64_t> /*limit*/) const {
    return {};
}

}  // namespace vandrel::platform
