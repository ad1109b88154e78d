// Feeds arbitrary bytes to the BMP reader (see ImageReaderFuzz.h).
#include <cstddef>
#include <cstdint>

#include "ImageReaderFuzz.h"
#include "orvale/OrvaleBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vandrel::fuzz::FuzzImageReader({data, size}, vandrel::ReadBmpImage, vandrel::WriteBmpImage);
}
