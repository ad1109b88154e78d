/*
 * Picks the sound font for a game and lists the fonts the settings screen can offer.
 * ChooseSoundFont prefers a "*.sf2" file in the game folder and otherwise falls back to the
 * settings value. SoundFontChoices walks the given folders, whose list SoundFontFolders builds,
 * and appends the current font last. It resolves each file to its canonical path, so a font
 * reached by several links is listed once.
 */
#include "app/player/SoundFontChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/MidiSynth.h"

namespace vandrel::player {
namespace {

// Compares the name's last four characters with ".sf2", ignoring case, so "Music.SF2" matches. A
// name that is exactly ".sf2" is rejected because it must be longer than the extension.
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
        // Entries are bare names, so the folder is prefixed before the file check. This needs
        // gameFolder to end in the delimiter.
        if (HasSoundFontExtension(entry) && platform::IsRegularFile(gameFolder + entry)) fonts.push_back(entry);
    }
    // The settings value is returned unchanged, even when it is empty.
    if (fonts.empty()) return settingsSoundFont;
    // std::min_element compares bytes, so "B.sf2" beats "a.sf2" because 'B' (66) sorts before 'a'
    // (97).
    return gameFolder + *std::min_element(fonts.begin(), fonts.end());
}

std::vector<std::string> SoundFontFolders() {
    return {platform::kGeneralMidiSoundFontFolder, platform::UserDataHome() + "/vandrel/soundfonts/"};
}

std::vector<std::string> SoundFontChoices(const std::vector<std::string>& folders, const std::string& current) {
    namespace fs = std::filesystem;
    std::vector<std::string> fonts;
    std::vector<fs::path> files;
    // A distribution links its default font to one of the others.
    const auto add = [&](const std::string& path) {
        std::error_code error;
        // A missing or broken path sets error and is skipped. The canonical form is what makes two
        // links to one file compare equal.
        fs::path file = fs::canonical(path, error);
        if (error || !fs::is_regular_file(file, error)) return;
        if (std::find(files.begin(), files.end(), file) != files.end()) return;
        files.push_back(std::move(file));
        // The first spelling met is kept, not the canonical one.
        fonts.push_back(path);
    };
    for (const std::string& folder : folders) {
        std::vector<std::string> entries = platform::FolderEntries(folder);
        // Sorting makes the order within one folder stable, whatever order the folder listing
        // returns.
        std::sort(entries.begin(), entries.end());
        for (const std::string& entry : entries) {
            if (HasSoundFontExtension(entry)) add(folder + entry);
        }
    }
    // Added last and only if no listed path already resolves to the same file.
    if (!current.empty()) add(current);
    return fonts;
}

}  // namespace vandrel::player
