#pragma once
// Owners of zlib streams for the image readers and writers. Creation failures
// raise "Zlib Error".

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

class ZlibInflater {
public:
    ZlibInflater() {
        if (inflateInit2(&stream_, 15) != Z_OK) throw Exception(Messages::ZlibError);
    }
    ~ZlibInflater() { inflateEnd(&stream_); }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Inputs larger than zlib's counter are fed in parts by the callers; an
    // image file never comes near that.
    void SetInput(std::span<const std::uint8_t> input) {
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), 0xFFFFFFFFu));
    }
    [[nodiscard]] std::size_t InputLeft() const { return stream_.avail_in; }
    // Inflates into `output`; returns zlib's result and the bytes produced.
    int Inflate(std::span<std::uint8_t> output, int flush, std::size_t& produced) {
        stream_.next_out = output.data();
        stream_.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&stream_, flush);
        produced = output.size() - stream_.avail_out;
        return result;
    }

private:
    z_stream stream_{};
};

class ZlibDeflater {
public:
    ZlibDeflater() {
        if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw Exception(Messages::ZlibError);
        }
    }
    ~ZlibDeflater() { deflateEnd(&stream_); }
    ZlibDeflater(const ZlibDeflater&) = delete;
    ZlibDeflater& operator=(const ZlibDeflater&) = delete;

    z_stream& Stream() { return stream_; }

private:
    z_stream stream_{};
};

}  // namespace vandrel
