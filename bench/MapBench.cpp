// Loading a map unit happens on every transfer, inside one frame: a large
// map with its events must load in far less than a frame (16 ms).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/LD_Map.h"

namespace {

using vandrel::TLcfMap;

// A 500 × 500 map on both layers with 200 events of two pages, each page
// with a 20-line script and a short move route.
std::vector<std::uint8_t> LargeMapBytes() {
    TLcfMap map;
    map.Width = 500;
    map.Height = 500;
    map.LoopType = 3;
    map.ResizeLayers();
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            map.Lower.SetTile(x, y, static_cast<std::uint16_t>(5000 + (x * 7 + y) % 144));
            if ((x + y) % 5 == 0) map.Upper.SetTile(x, y, static_cast<std::uint16_t>(10000 + (x + y) % 144));
        }
    }
    for (int id = 1; id <= 200; ++id) {
        vandrel::TLcfEventItem& event = map.Events.Obtain(id);
        event.X = id % 500;
        event.Y = id * 3 % 500;
        for (int pageId = 1; pageId <= 2; ++pageId) {
            vandrel::TLcfEventPageItem& page = event.Pages.Obtain(pageId);
            page.CharsetName = "People" + std::to_string(id % 8);
            page.MoveRoute.Add({1, "", {}});
            page.MoveRoute.Add({32, "", {id, 0, 0}});
            page.MoveRoute.Add({35, "Step", {100, 100, 50}});
            page.Script.Clear();
            for (int line = 0; line < 19; ++line) {
                vandrel::TLcfEventScriptLine& command = page.Script.AddLine();
                command.Code = line % 2 == 0 ? 10110 : 10220;
                command.Text = line % 2 == 0 ? "A line of text for the message window." : "";
                command.SetParamCount(line % 2 == 0 ? 0 : 6);
                for (int k = 0; k < command.ParamCount(); ++k) command.SetParam(k, id * k);
            }
            page.Script.AddLine();
        }
    }
    return map.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
}

void BM_LoadLargeMap(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = LargeMapBytes();
    TLcfMap map;
    for (auto _ : state) {
        map.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(map.LowerTile(499, 499));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

}  // namespace
