#pragma once
// Decoding of RIFF wave files (PCM and the ADPCM kinds) into mixer buffers.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Mixer.h"

namespace vandrel::platform {

// Null when the bytes are not a wave file that can be decoded.
[[nodiscard]] std::shared_ptr<const PcmBuffer> DecodeWave(std::span<const std::uint8_t> bytes);

}  // namespace vandrel::platform
