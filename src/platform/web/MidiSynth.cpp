#include "platform/MidiSynth.h"

namespace vandrel::platform {

// No synthesiser is built for the browser yet: MIDI music stays silent and
// the player says so once, as it does for a missing sound font.
struct MidiSynth::Handles {};

std::string FindGeneralMidiSoundFont() { return {}; }

MidiSynth::MidiSynth(const std::string& /*soundFont*/) : error_("MIDI music does not play in the browser yet") {}

MidiSynth::~MidiSynth() = default;

std::unique_ptr<SampleSource> MidiSynth::CreateSource(std::shared_ptr<const std::vector<std::uint8_t>> /*file*/) {
    return nullptr;
}

}  // namespace vandrel::platform
