#pragma once
// MIDI music: a General MIDI synthesiser with a sound font, and a mixer
// source that plays one MIDI file on it in a loop. Games mark where their
// music loops with controller 111: at the end of the file play goes on from
// that event, not from the start.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Mixer.h"

namespace vandrel::platform {

// Where the system keeps its General MIDI sound fonts.
inline constexpr const char* kGeneralMidiSoundFontFolder = "/usr/share/sounds/sf2/";

// The first General MIDI sound font found among the usual Debian ones, then
// any other in the same folder; empty when there is none.
[[nodiscard]] std::string FindGeneralMidiSoundFont();

// One synthesiser at MixerRate with the sound font loaded. Its sources must
// be destroyed before it, and used only with the mixer locked.
class MidiSynth {
public:
    // Raises nothing: check Ready().
    explicit MidiSynth(const std::string& soundFont);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    [[nodiscard]] bool Ready() const { return ready_; }
    [[nodiscard]] const std::string& Error() const { return error_; }

    // A looping source for the MIDI file's bytes, or null when they are not a
    // standard MIDI file. Runs with the mixer locked (see Mixer::StartMusic).
    [[nodiscard]] std::unique_ptr<SampleSource> CreateSource(std::shared_ptr<const std::vector<std::uint8_t>> file);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    bool ready_ = false;
    std::string error_;
};

// The tick of the earliest controller 111 event in any track; nothing when
// the file has none or cannot be read as far as it.
[[nodiscard]] std::optional<std::uint32_t> MidiLoopTick(std::span<const std::uint8_t> bytes);

// Whether the bytes start like a standard MIDI file with at least one track.
[[nodiscard]] bool LooksLikeMidi(std::span<const std::uint8_t> bytes);

}  // namespace vandrel::platform
