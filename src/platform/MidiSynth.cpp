#include "platform/MidiSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FfmpegHandles.h"

namespace vandrel::platform {
namespace {

constexpr const char* SoundFontFolder = "/usr/share/sounds/sf2";
constexpr const char* PreferredSoundFonts[] = {"TimGM6mb.sf2", "default-GM.sf2", "FluidR3_GM.sf2"};

// Rendering in small blocks lets a source notice the end of its file within
// a block and start over without a gap.
constexpr std::size_t RenderBlock = 64;

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};
using PlayerHandle = std::unique_ptr<fluid_player_t, PlayerDeleter>;

constexpr int NoteOn = 0x90;

// The synthesiser reports unreadable files and missing instruments on its
// own; the player treats those as silence, so the messages would be noise.
void SilenceSynthLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
}

// A font inside a mounted archive has no path the synthesiser could open,
// so its loader reads the entry into memory instead (the archive caps its
// size), and no copy is ever unpacked to the disk. For a path of the disk
// the loader declines, and the synthesiser's own loader, tried after it,
// reads the file in place.
void* OpenArchivedFont(const char* path) {
    try {
        return ReadArchivedFile(path).release();
    } catch (const Exception&) {
        return nullptr;
    }
}

int ReadArchivedFont(void* buffer, fluid_long_long_t count, void* handle) {
    auto* input = static_cast<MemoryInput*>(handle);
    if (count < 0 || static_cast<std::uint64_t>(count) > input->Bytes.size() - input->Position) return FLUID_FAILED;
    return input->Read(buffer, static_cast<std::size_t>(count)) == static_cast<std::size_t>(count) ? FLUID_OK
                                                                                                   : FLUID_FAILED;
}

int SeekArchivedFont(void* handle, fluid_long_long_t offset, int origin) {
    return static_cast<MemoryInput*>(handle)->Seek(offset, origin) ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t TellArchivedFont(void* handle) {
    return static_cast<fluid_long_long_t>(static_cast<MemoryInput*>(handle)->Position);
}

int CloseArchivedFont(void* handle) {
    // The synthesiser hands back what OpenArchivedFont released.
    delete static_cast<MemoryInput*>(handle);
    return FLUID_OK;
}

// The synthesiser owns the loader once it is added, and tries it first.
void AddArchiveFontLoader(fluid_settings_t* settings, fluid_synth_t* synth) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (loader == nullptr) return;
    fluid_sfloader_set_callbacks(loader, OpenArchivedFont, ReadArchivedFont, SeekArchivedFont, TellArchivedFont,
                                 CloseArchivedFont);
    fluid_synth_add_sfloader(synth, loader);
}

// Plays one file; when its player finishes, a fresh player on the same bytes
// takes over from the loop mark, or from the first tick without one.
class MidiSource : public SampleSource {
public:
    MidiSource(fluid_synth_t* synth, std::shared_ptr<const std::vector<std::uint8_t>> file)
        : synth_(synth), file_(std::move(file)), loopTick_(MidiLoopTick(*file_)) {
        Restart();
    }

    [[nodiscard]] bool Started() const { return player_ != nullptr; }

    std::size_t Render(float* out, std::size_t frames) override {
        left_.resize(RenderBlock);
        right_.resize(RenderBlock);
        bool restarted = false;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t block = std::min(RenderBlock, frames - done);
            const FileState state = State();
            if (state == FileState::Dead) return done;
            if (state == FileState::Ended) {
                // One restart per call keeps the work of a call bounded.
                if (restarted || !Restart()) {
                    std::fill(out + 2 * done, out + 2 * frames, 0.0f);
                    return frames;
                }
                restarted = true;
                looped_ = true;
                muteNotes_ = LoopsFromMark();
            }
            fluid_synth_write_float(synth_, static_cast<int>(block), left_.data(), 0, 1, right_.data(), 0, 1);
            if (muteNotes_) SeekToMark();
            for (std::size_t i = 0; i < block; ++i) {
                out[2 * (done + i)] = left_[i];
                out[2 * (done + i) + 1] = right_[i];
            }
            done += block;
        }
        return frames;
    }

    void SetTempo(int percent) override {
        tempo_ = std::clamp(percent, 10, 1000);
        if (player_) fluid_player_set_tempo(player_.get(), FLUID_PLAYER_TEMPO_INTERNAL, tempo_ / 100.0);
    }

    [[nodiscard]] bool Looped() const override { return looped_; }
    [[nodiscard]] int Tick() const override { return player_ ? fluid_player_get_current_tick(player_.get()) : 0; }
    [[nodiscard]] bool IsWave() const override { return false; }

private:
    enum class FileState { Playing, Ended, Dead };

    // The player keeps counting ticks past the end of the file without
    // reporting that it has finished, so the end is found by the tick.
    [[nodiscard]] FileState State() const {
        if (!player_) return FileState::Ended;
        const int total = fluid_player_get_total_ticks(player_.get());
        const bool playing = fluid_player_get_status(player_.get()) == FLUID_PLAYER_PLAYING;
        // A file that failed to load, or that holds no time at all, has
        // ended for good.
        if (total <= 0 && (!playing || fluid_player_get_current_tick(player_.get()) > 0)) return FileState::Dead;
        if (!playing || (total > 0 && fluid_player_get_current_tick(player_.get()) >= total)) return FileState::Ended;
        return FileState::Playing;
    }

    bool Restart() {
        player_.reset();
        PlayerHandle player(new_fluid_player(synth_));
        if (!player) return false;
        // Played once per player: the synthesiser's own endless loop would
        // spin forever on a file that fails to load.
        if (fluid_player_add_mem(player.get(), file_->data(), file_->size()) != FLUID_OK) return false;
        fluid_player_set_playback_callback(player.get(), &MidiSource::Send, this);
        fluid_player_set_tempo(player.get(), FLUID_PLAYER_TEMPO_INTERNAL, tempo_ / 100.0);
        if (fluid_player_play(player.get()) != FLUID_OK) return false;
        player_ = std::move(player);
        return true;
    }

    [[nodiscard]] bool LoopsFromMark() const { return loopTick_ && *loopTick_ > 0; }

    // A fresh player loads its file in its first block and plays the notes
    // at its first tick at once; those are held back, and the player then
    // seeks to just before the mark. Seeking plays no notes but sends every
    // program and controller change up to there, so the loop sounds as it
    // did the first time; the notes on the mark itself then play as usual.
    void SeekToMark() {
        muteNotes_ = false;
        const int total = fluid_player_get_total_ticks(player_.get());
        const auto target = static_cast<int>(std::min<std::uint32_t>(*loopTick_, INT32_MAX)) - 1;
        // A mark at or past the end would only end the file again.
        if (target < total) fluid_player_seek(player_.get(), target);
    }

    static int Send(void* data, fluid_midi_event_t* event) {
        auto* self = static_cast<MidiSource*>(data);
        if (self->muteNotes_ && fluid_midi_event_get_type(event) == NoteOn) return FLUID_OK;
        return fluid_synth_handle_midi_event(self->synth_, event);
    }

    fluid_synth_t* synth_;
    std::shared_ptr<const std::vector<std::uint8_t>> file_;
    std::optional<std::uint32_t> loopTick_;
    bool muteNotes_ = false;
    PlayerHandle player_;
    int tempo_ = 100;
    bool looped_ = false;
    std::vector<float> left_, right_;
};

}  // namespace

struct MidiSynth::Handles {
    std::unique_ptr<fluid_settings_t, SettingsDeleter> Settings;
    std::unique_ptr<fluid_synth_t, SynthDeleter> Synth;
};

std::string FindGeneralMidiSoundFont() {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const char* name : PreferredSoundFonts) {
        const fs::path path = fs::path(SoundFontFolder) / name;
        if (fs::is_regular_file(path, error)) return path.string();
    }
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(SoundFontFolder, error)) {
        if (entry.path().extension() == ".sf2" && fs::is_regular_file(entry.path(), error)) {
            others.push_back(entry.path().string());
        }
    }
    std::sort(others.begin(), others.end());
    return others.empty() ? std::string() : others.front();
}

MidiSynth::MidiSynth(const std::string& soundFont) : handles_(std::make_unique<Handles>()) {
    SilenceSynthLog();
    handles_->Settings.reset(new_fluid_settings());
    if (!handles_->Settings) {
        error_ = "cannot create synthesiser settings";
        return;
    }
    fluid_settings_t* settings = handles_->Settings.get();
    fluid_settings_setnum(settings, "synth.sample-rate", MixerRate);
    // The player's clock is the rendered sample count, so playback advances
    // exactly with the audio that is mixed, headless or not.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "synth.polyphony", 64);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    handles_->Synth.reset(new_fluid_synth(settings));
    if (!handles_->Synth) {
        error_ = "cannot create the MIDI synthesiser";
        return;
    }
    AddArchiveFontLoader(settings, handles_->Synth.get());
    if (soundFont.empty()) {
        error_ = std::string("no General MIDI sound font in ") + SoundFontFolder;
        return;
    }
    if (fluid_synth_sfload(handles_->Synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        error_ = "cannot load the sound font " + soundFont;
        return;
    }
    ready_ = true;
}

MidiSynth::~MidiSynth() = default;

std::unique_ptr<SampleSource> MidiSynth::CreateSource(std::shared_ptr<const std::vector<std::uint8_t>> file) {
    if (!ready_ || !file || !LooksLikeMidi(*file)) return nullptr;
    auto source = std::make_unique<MidiSource>(handles_->Synth.get(), std::move(file));
    if (!source->Started()) return nullptr;
    return source;
}

}  // namespace vandrel::platform
