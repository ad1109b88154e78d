// Feeds arbitrary bytes to the XYZ reader (see ImageReaderFuzz.h).
#include <cstddef>
#include <cstdint>

#include "ImageReaderFuzz.h"
#include "orvale/OrvaleXyz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vandrel::fuzz::FuzzImageReader({data, size}, vandrel::ReadXyzImage, vandrel::WriteXyzImage);
}
