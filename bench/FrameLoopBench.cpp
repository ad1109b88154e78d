// A whole headless run of the player on a small game: start-up, the reset
// and 10,000 frames of the frame loop with the scenes as they are. Goal:
// well under a second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/player/GameMain.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"

namespace {

std::string MakeSmallGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    vandrel::TLcfGameDatabase database;
    database.Save(pattern + "/VANDREL.ldb");
    vandrel::TLcfMapIndex mapTree;
    mapTree.Save(pattern + "/VANDREL.lmt");
    std::ofstream(pattern + "/VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\n";
    return pattern;
}

void BM_HeadlessRun10000Frames(benchmark::State& state) {
    const std::string folder = MakeSmallGame();
    std::vector<std::string> arguments = {"vandrel",  "--game", folder,   "--headless",
                                          "--frames", "10000",  "--seed", "1"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = vandrel::player::RunPlayer(static_cast<int>(argv.size()), argv.data(), out, err);
        if (status != 0) state.SkipWithError(err.str().c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HeadlessRun10000Frames)->Unit(benchmark::kMillisecond);

}  // namespace
