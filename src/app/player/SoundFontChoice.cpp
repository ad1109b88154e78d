#include "app/player/SoundFontChoice.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace vandrel::player {
namespace {

bool HasSoundFontExtension(std::string_view name) {
    constexpr std::string_view extension = ".sf2";
    if (name.size() <= extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::string ChooseSoundFont(const std::string& gameFolder, const std::string& settingsSoundFont) {
    std::vector<std::string> fonts;
    for (const std::string& entry : platform::FolderEntries(gameFolder)) {
        if (HasSoundFontExtension(entry) && platform::IsRegularFile(gameFolder + entry)) fonts.push_back(entry);
    }
    if (fonts.empty()) return settingsSoundFont;
    return gameFolder + *std::min_element(fonts.begin(), fonts.end());
}

}  // namespace vandrel::player
