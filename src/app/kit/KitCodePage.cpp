/*
 * Decides which code page the kit uses for a game's text and installs it with SetGameCodePage.
 * TakeCodePage tries three sources in order: a --codepage option, then the VANDREL/Codepage entry
 * of the game folder's ini file, then ChooseCodePage, which gets that setting and sample texts
 * from the folder's database. FolderOf turns a file argument into a folder that callers can return
 * from gameFolderOf.
 */
#include "app/kit/KitCodePage.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "data/DataBaseObj.h"
#include "game/GameCodePage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "shell/GameFolder.h"
#include "shell/Settings.h"

namespace vandrel::kit {

std::string FolderOf(const std::string& path) {
    // A bare file name has an empty parent, so "map.lmu" gives "." while "games/a/map.lmu" gives
    // "games/a".
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

bool TakeCodePage(Arguments& args, std::ostream& err,
                  const std::function<std::string(const Arguments&)>& gameFolderOf) {
    std::optional<std::string> option;
    // erase returns the element after the removed ones, so the iterator only advances when there
    // is no match, and a later option overrides an earlier one. For {"a.lmu", "--codepage",
    // "1252"}, args ends as {"a.lmu"}.
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--codepage") {
            if (it + 1 == args.end()) {
                err << "vandrel-kit: --codepage needs a code page, such as 1252\n";
                return false;
            }
            option = *(it + 1);
            it = args.erase(it, it + 2);
        } else if (it->starts_with("--codepage=")) {
            option = it->substr(std::string("--codepage=").size());
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    // With the option given, the game folder is never looked at. Without it, gameFolderOf sees the
    // arguments already stripped of the option.
    if (option) {
        const std::optional<platform::CodePage> page = platform::CodePage::Named(*option);
        if (!page) {
            err << "vandrel-kit: unknown code page \"" << *option
                << "\"; give a Windows code page number such as 1252 or a name iconv knows\n";
            return false;
        }
        platform::SetGameCodePage(*page, platform::CodePageSource::Setting);
        return true;
    }

    const std::string gameFolder = gameFolderOf(args);
    const std::string folder = shell::AddPathDelimiter(gameFolder.empty() ? std::string(".") : gameFolder);
    std::optional<std::string> setting;
    if (const std::string ini = platform::FindFileIgnoringCase(folder, shell::GameIniFileName); !ini.empty()) {
        setting = shell::IniFile::Load(ini).Find("VANDREL", "Codepage");
    }
    // Only a setting that names a code page skips the database.
    if (setting && platform::CodePage::Named(*setting)) {
        platform::SetGameCodePage(*platform::CodePage::Named(*setting), platform::CodePageSource::Setting);
        return true;
    }
    // The database is declared outside the try so that it outlasts texts, the views SampleTexts
    // takes from it, until ChooseCodePage has read them. If loading fails, texts stays empty.
    TLcfGameDatabase database;
    std::vector<std::string_view> texts;
    if (!platform::FindFileIgnoringCase(folder, shell::DatabaseFileName).empty()) {
        try {
            database.Load(folder);
            texts = SampleTexts(database);
        } catch (const Exception&) {
            // A database that does not load says nothing of its code page;
            // the command itself reports what is wrong with its own file.
        }
    }
    // A setting that names no code page still reaches ChooseCodePage. Any warning it returns is
    // printed but does not fail the command.
    const CodePageChoice choice = ChooseCodePage(setting, texts);
    if (!choice.Warning.empty()) err << "vandrel-kit: " << choice.Warning << "\n";
    platform::SetGameCodePage(choice.Page, choice.Source);
    return true;
}

}  // namespace vandrel::kit
