#pragma once
// Owners for FFmpeg's handles, shared by the movie player and the audio file
// decoder: each frees its handle the way the library asks.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vandrel::platform {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

// The bytes of a file inside a mounted archive, which has no path FFmpeg or
// a codec library could open: read whole (the archive caps an entry's size)
// and handed out as a file would be.
struct MemoryInput {
    std::vector<std::uint8_t> Bytes;
    std::size_t Position = 0;

    // Up to `size` bytes into `buffer`; the count given.
    std::size_t Read(void* buffer, std::size_t size);
    // As fseek: false for a place outside the bytes.
    bool Seek(std::int64_t offset, int whence);
};

struct IoCloser {
    void operator()(AVIOContext* context) const;
};
using IoPtr = std::unique_ptr<AVIOContext, IoCloser>;

// An opened container and what it reads through: a file of the local file
// system, or an archive's entry from memory.
struct InputFile {
    // Before Format, which reads through them until it is closed.
    std::unique_ptr<MemoryInput> Memory;
    IoPtr Io;
    FormatPtr Format;
};

// Opens `path` with only the demuxers named in `formats` (a comma-separated
// list) allowed. No Format on failure, with FFmpeg's error code in `error`.
[[nodiscard]] InputFile OpenInputFile(const std::string& path, const char* formats, int& error);

// The whole entry when `path` lies in a mounted archive; null for a path
// of the disk. Raises as ReadWholeFile does.
[[nodiscard]] std::unique_ptr<MemoryInput> ReadArchivedFile(const std::string& path);

}  // namespace vandrel::platform
