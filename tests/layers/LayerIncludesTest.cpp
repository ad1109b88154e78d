// Dependencies between the layers of src/ point downwards only. Each layer
// is its own library, so an upward call also fails to link; this test names
// the offending include directly, also for headers that only declare.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/TestHelpers.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;

// Each layer with the layers its files may include besides its own.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
    static const std::map<std::string, std::set<std::string>> allowed = {
        {"platform", {}},
        {"orvale", {"platform"}},
        {"data", {"platform"}},
        {"shell", {"platform", "orvale"}},
        {"resources", {"platform", "orvale", "data", "shell"}},
        {"state", {"platform", "orvale", "data", "shell", "resources"}},
        {"script", {"platform", "orvale", "data", "shell", "resources", "state"}},
        {"game", {"platform", "orvale", "data", "shell", "resources", "state", "script"}},
        {"scenes", {"platform", "orvale", "data", "shell", "resources", "state", "script", "game"}},
        {"battle", {"platform", "orvale", "data", "shell", "resources", "state", "script", "game", "scenes"}},
        {"app/player",
         {"platform", "orvale", "data", "shell", "resources", "state", "script", "game", "scenes", "battle"}},
        {"app/kit",
         {"platform", "orvale", "data", "shell", "resources", "state", "script", "game", "scenes", "battle"}},
    };
    return allowed;
}

// The layer of a path inside src/ ("app/kit/KitDump.cpp" is "app/kit");
// empty for the programs' entry files directly in src/app/.
std::string LayerOf(const std::string& relative) {
    const std::size_t slash = relative.find('/');
    if (slash == std::string::npos) return {};
    std::string top = relative.substr(0, slash);
    if (top != "app") return top;
    const std::size_t second = relative.find('/', slash + 1);
    return second == std::string::npos ? std::string{} : relative.substr(0, second);
}

struct Violation {
    std::string File;
    std::string Include;
};

// Every include of another layer that the table does not allow, in the
// files under `sourceRoot`.
std::vector<Violation> UpwardIncludes(const fs::path& sourceRoot) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Violation> found;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), sourceRoot).generic_string();
        const std::string layer = LayerOf(relative);
        if (layer.empty()) continue;
        const auto allowed = AllowedIncludes().find(layer);
        if (allowed == AllowedIncludes().end()) {
            found.push_back({relative, "(folder is no known layer)"});
            continue;
        }
        std::ifstream file(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(file, line)) {
            if (!std::regex_search(line, match, includeLine)) continue;
            const std::string included = match[1];
            const std::string target = LayerOf(included);
            if (target.empty() || target == layer || allowed->second.contains(target)) continue;
            found.push_back({relative, included});
        }
    }
    return found;
}

TEST(LayerIncludesTest, NoFileIncludesAHigherLayer) {
    for (const Violation& v : UpwardIncludes(fs::path(VANDREL_SOURCE_DIR) / "src")) {
        ADD_FAILURE() << v.File << " includes " << v.Include;
    }
}

// The check itself finds an upward include, an include between the two
// leaves, and one between the two programs, and lets the allowed ones pass.
TEST(LayerIncludesTest, CheckFindsUpwardIncludes) {
    const fs::path root = testing::CreateUniqueTempFolder("vandrel-layers-");
    const struct {
        const char* file;
        const char* include;
        bool allowed;
    } cases[] = {
        {"state/LGD_A.h", "scenes/LS_Field.h", false},    {"shell/LS_Base.cpp", "game/GameObjects.h", false},
        {"orvale/OrvaleA.cpp", "data/Catalog.h", false},  {"app/kit/KitA.cpp", "app/player/GameMain.h", false},
        {"scenes/LS_A.cpp", "battle/LS_Battle.h", false}, {"battle/LS_B.cpp", "scenes/GameWindows.h", true},
        {"state/LGD_B.cpp", "shell/Random.h", true},      {"data/LD_A.cpp", "data/Catalog.h", true},
    };
    std::set<std::string> expected;
    for (const auto& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "#pragma once\n#include <vector>\n  #  include \"" << c.include << "\"\n";
        if (!c.allowed) expected.insert(std::string(c.file) + " -> " + c.include);
    }
    std::set<std::string> reported;
    for (const Violation& v : UpwardIncludes(root)) reported.insert(v.File + " -> " + v.Include);
    fs::remove_all(root);
    EXPECT_EQ(reported, expected);
}

}  // namespace
}  // namespace vandrel
