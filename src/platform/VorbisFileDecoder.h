#pragma once
// Ogg Vorbis files through the Vorbis reference decoder.

#include <memory>
#include <string>

#include "platform/AudioFileDecoder.h"

namespace vandrel::platform {

// Null when the file is no Ogg Vorbis file, or one of more than two
// channels (left to FFmpeg, which knows their speaker order).
[[nodiscard]] std::unique_ptr<AudioFileDecoder> OpenVorbisFile(const std::string& path);

}  // namespace vandrel::platform
