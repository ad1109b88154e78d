#include "platform/AudioFileDecoder.h"

namespace vandrel::platform {

// No audio file decoder is built for the browser yet: music and sounds in
// files play as silence, as a file the desktop cannot decode does.
std::unique_ptr<AudioFileDecoder> AudioFileDecoder::Open(const std::string& /*path*/) { return nullptr; }

}  // namespace vandrel::platform
