// Runs arbitrary event scripts in a running game of the demo, with the
// player's own scenes, for a bounded number of frames. The input is a
// command list:
//
//   byte 0     options: 1 run as the start map's first event (else as a
//              common event), 2 leave out the end marker, 4 tap cancel now
//              and then, 8 hold the down key
//   per line   code: a byte below 0xFE picks an entry of the event code
//              table (modulo its size), 0xFE is followed by a 16-bit code
//              and 0xFF by a 32-bit one (little-endian); then the indent (a
//              byte), the text (a length byte and as many bytes) and the
//              parameters (a count byte, each a zigzag LEB128 number)
//
// A line cut short by the end of the input is dropped. Decision is tapped
// every few frames, so messages, choices and the scenes that commands open
// go on. A script may end with any of the game's errors, a reset or the
// title; anything else is a finding: a crash, a sanitizer report, another
// exception, a frame in which the interpreters run more lines than their
// per-frame limits allow, or a frame that never ends (the fuzzer's timeout).
//
// The seeds in fuzz/corpus/EventScript are the demo's own event pages and
// common events in this form, written by running the target once with
// VANDREL_EVENT_SCRIPT_SEEDS set to a folder. With VANDREL_EVENT_SCRIPT_TRACE
// set it tells for each input how many lines ran and what ended it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "DemoGameFuzz.h"
#include "app/player/GameMain.h"
#include "app/player/SceneSet.h"
#include "data/LD_Map.h"
#include "platform/Exception.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "shell/SceneHost.h"
#include "support/FrameLoop.h"

namespace {

using namespace vandrel;

// Two seconds of play: time for a few waits, a message or a scene's
// opening. A loop without waits runs its full budget of lines in each of
// these frames, which keeps an input within the fuzzer's time limit.
constexpr int kFrameBudget = 120;
constexpr int kDrawPeriod = 4;
constexpr int kDecisionPeriod = 6;
constexpr int kCancelPeriod = 45;

enum Option : std::uint8_t {
    kAsMapEvent = 1,
    kNoEndMarker = 2,
    kTapCancel = 4,
    kHoldDown = 8,
};

constexpr std::size_t kCodeCount = std::size(kEventCodes);
constexpr std::uint8_t kCode16 = 0xFE;
constexpr std::uint8_t kCode32 = 0xFF;

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Byte(std::uint8_t& value) {
        if (position_ >= bytes_.size()) return false;
        value = bytes_[position_++];
        return true;
    }
    bool Fixed(int size, std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < size; ++i) {
            std::uint8_t byte = 0;
            if (!Byte(byte)) return false;
            value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
        return true;
    }
    bool Number(std::int32_t& value) {
        std::uint32_t zigzag = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            std::uint8_t byte = 0;
            if (!Byte(byte)) return false;
            zigzag |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        value = static_cast<std::int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1)));
        return true;
    }
    bool Text(std::string& text) {
        std::uint8_t length = 0;
        if (!Byte(length) || bytes_.size() - position_ < length) return false;
        text.assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

bool ReadLine(Reader& in, TLcfEventScriptLine& line) {
    std::uint8_t kind = 0;
    if (!in.Byte(kind)) return false;
    std::uint32_t code = 0;
    if (kind == kCode16) {
        if (!in.Fixed(2, code)) return false;
    } else if (kind == kCode32) {
        if (!in.Fixed(4, code)) return false;
    } else {
        code = static_cast<std::uint32_t>(kEventCodes[kind % kCodeCount].Code);
    }
    line.Code = static_cast<std::int32_t>(code);
    std::uint8_t indent = 0;
    std::uint8_t count = 0;
    if (!in.Byte(indent) || !in.Text(line.Text) || !in.Byte(count)) return false;
    line.Indent = indent;
    std::vector<std::int32_t> params(count);
    for (std::int32_t& param : params) {
        if (!in.Number(param)) return false;
    }
    line.SetParams(params);
    return true;
}

void DecodeScript(std::span<const std::uint8_t> bytes, std::uint8_t options, TLcfEventScriptList& script) {
    script.Clear();
    Reader in(bytes);
    TLcfEventScriptLine line;
    while (ReadLine(in, line)) script.AddLine() = line;
    if ((options & kNoEndMarker) == 0) script.AddLine();
}

// --- the seeds' encoder, the reverse of the decoder ---

void PutNumber(std::vector<std::uint8_t>& out, std::int32_t value) {
    std::uint32_t zigzag = (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
    do {
        const std::uint8_t low = zigzag & 0x7F;
        zigzag >>= 7;
        out.push_back(zigzag != 0 ? (low | 0x80) : low);
    } while (zigzag != 0);
}

std::vector<std::uint8_t> EncodeScript(const TLcfEventScriptList& script, std::uint8_t options) {
    std::vector<std::uint8_t> out{options};
    // The decoder adds the end marker itself.
    const int count =
        script.Count() > 0 && script.Line(script.Count() - 1).Code == 0 ? script.Count() - 1 : script.Count();
    for (int i = 0; i < count; ++i) {
        const TLcfEventScriptLine& line = script.Line(i);
        // The code in full, so the seeds keep their meaning when the table
        // of codes grows; mutations of the kind byte reach the table.
        out.push_back(kCode32);
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(line.Code) >> (8 * b)));
        out.push_back(static_cast<std::uint8_t>(std::min(line.Indent, 255)));
        const std::size_t length = std::min<std::size_t>(line.Text.size(), 255);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), line.Text.begin(), line.Text.begin() + static_cast<std::ptrdiff_t>(length));
        const std::size_t params = std::min<std::size_t>(line.Params().size(), 255);
        out.push_back(static_cast<std::uint8_t>(params));
        for (std::size_t p = 0; p < params; ++p) PutNumber(out, line.Params()[p]);
    }
    return out;
}

void WriteSeed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every event page with commands of every map, and every common event.
void WriteSeeds(fuzzing::DemoGame& demo, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(demo.GameFolder())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("Map") || !name.ends_with(".lmu")) continue;
        TLcfMap map;
        map.LoadFromFile(entry.path().string());
        for (int e = 0; e < map.Events.Count(); ++e) {
            const TLcfEventItem& event = *map.Events.Items(e);
            for (int p = 0; p < event.Pages.Count(); ++p) {
                const TLcfEventScriptList& script = event.Pages.Items(p)->Script;
                if (script.Count() <= 1) continue;
                WriteSeed(folder / (name.substr(0, 7) + "-event" + std::to_string(event.Id) + "-page" +
                                    std::to_string(p + 1)),
                          EncodeScript(script, kAsMapEvent));
            }
        }
    }
    const TLcfCommonEvent& common = demo.Game().Database().CommonEvents();
    for (int i = 0; i < common.Count(); ++i) {
        if (!common.Items(i)->HasCommands()) continue;
        WriteSeed(folder / ("common" + std::to_string(common.Items(i)->Id)), EncodeScript(common.Items(i)->Script, 0));
    }
}

class Runner {
public:
    Runner() {
        player::InstallScenes(demo_.Game());
        scenes_ = demo_.Game().Scenes();
        demo_.Draw().OnFrameEnd = [this](std::int64_t frame) { FrameEnded(frame); };
        if (const char* seeds = std::getenv("VANDREL_EVENT_SCRIPT_SEEDS")) WriteSeeds(demo_, seeds);
        trace_ = std::getenv("VANDREL_EVENT_SCRIPT_TRACE") != nullptr;
    }

    void Run(std::span<const std::uint8_t> data) {
        if (data.empty()) return;
        options_ = data[0];
        DecodeScript(data.subspan(1), options_, script_);
        GameObjects& game = demo_.Game();
        const std::uint64_t linesBefore = TLcfgBaseScripter::LinesRun;
        std::string ending = "the title";
        try {
            // As after F12: everything reset, then a new game on the start map.
            player::ResetGame(game, scenes_);
            game.SetCurrentScene(SceneNumber::Field);
            game.NewGame();
            framesLeft_ = kFrameBudget;
            watching_ = true;
            RunFrames();
        } catch (const EOrvaleDrawAbort&) {
            ending = "the frame budget";
        } catch (const EOrvaleDrawReset&) {
            ending = "a reset";  // the game-over scene or F12
        } catch (const Exception& error) {
            // One of the game's errors, which the player shows and ends with.
            ending = error.what();
        }
        watching_ = false;
        ReleaseKeys();
        if (trace_) {
            std::fprintf(stderr, "  %zu lines, %llu run, %d frames left, ended by %s\n",
                         static_cast<std::size_t>(script_.Count()),
                         static_cast<unsigned long long>(TLcfgBaseScripter::LinesRun - linesBefore), framesLeft_,
                         ending.c_str());
        }
    }

private:
    void RunFrames() {
        GameObjects& game = demo_.Game();
        bool loaded = false;
        testing::FramePass pass{.MaxHandOvers = player::kMaxSceneSwitchesPerFrame};
        pass.AfterUpdate = [&](TLcfScene& updated) {
            if (!loaded && &updated == scenes_[SceneNumber::Field]) {
                // The map has been entered; the script takes the place of
                // whatever started there.
                GameEvents& events = game.Events();
                const std::int32_t eventId =
                    (options_ & kAsMapEvent) != 0 && events.EventCount() > 0 ? events.EventAt(0).Id : 0;
                events.Interpreter().Load(eventId, script_);
                loaded = true;
            }
            return InPlay(game.CurrentScene());
        };
        // Every few frames still draws what the commands did to the screen.
        pass.DrawWhen = [this] { return framesLeft_ % kDrawPeriod == 0; };
        while (InPlay(game.CurrentScene())) testing::RunFrame(game, pass);
    }
    // Back on the title, this script's game has ended.
    static bool InPlay(int scene) { return scene >= 0 && scene < kSceneCount && scene != SceneNumber::Title; }

    void FrameEnded(std::int64_t frame) {
        GameObjects& game = demo_.Game();
        game.Audio().FrameElapsed();
        // Each interpreter (the map's, one per parallel map event and common
        // event, the battle's) stops after its budget of lines in a frame,
        // and a frame updates its scenes at most this often.
        const std::uint64_t interpreters =
            static_cast<std::uint64_t>(game.Events().EventCount() + game.Database().CommonEvents().Count() + 4);
        const std::uint64_t limit = interpreters * TLcfgBaseScripter::kCommandBudget *
                                    static_cast<std::uint64_t>(player::kMaxSceneSwitchesPerFrame + 1);
        const std::uint64_t lines = TLcfgBaseScripter::LinesRun - linesAtFrameStart_;
        linesAtFrameStart_ = TLcfgBaseScripter::LinesRun;
        if (!watching_) return;
        if (lines > limit) __builtin_trap();
        if (--framesLeft_ <= 0) throw EOrvaleDrawAbort();
        QueueKeys(frame + 1);
    }

    void Push(platform::EventType type, platform::Key key) {
        platform::Event event;
        event.Type = type;
        event.KeyCode = key;
        demo_.Events().Push(event);
    }

    void QueueKeys(std::int64_t frame) {
        using platform::EventType;
        using platform::Key;
        if (frame % kDecisionPeriod == 0) Push(EventType::KeyDown, Key::Z);
        if (frame % kDecisionPeriod == 1) Push(EventType::KeyUp, Key::Z);
        if ((options_ & kTapCancel) != 0 && frame % kCancelPeriod == 0) Push(EventType::KeyDown, Key::X);
        if ((options_ & kTapCancel) != 0 && frame % kCancelPeriod == 1) Push(EventType::KeyUp, Key::X);
        if ((options_ & kHoldDown) != 0 && frame % kDecisionPeriod == 3) Push(EventType::KeyDown, Key::Down);
    }

    // The next input starts with every key up.
    void ReleaseKeys() {
        using platform::EventType;
        using platform::Key;
        for (const Key key : {Key::Z, Key::X, Key::Down}) Push(EventType::KeyUp, key);
    }

    fuzzing::DemoGame demo_{"script"};
    player::SceneTable scenes_{};
    TLcfEventScriptList script_;
    std::uint8_t options_ = 0;
    int framesLeft_ = 0;
    bool watching_ = false;
    std::uint64_t linesAtFrameStart_ = 0;
    bool trace_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Runner runner;
    runner.Run(std::span<const std::uint8_t>(data, size));
    return 0;
}
