#pragma once
// Owners for FFmpeg's handles, shared by the movie player and the audio file
// decoder: each frees its handle the way the library asks.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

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

// Opens a file of the local file system with only the demuxers named in
// `formats` (a comma-separated list) allowed. Null on failure, with FFmpeg's
// error code in `error`.
inline FormatPtr OpenInputFile(const std::string& path, const char* formats, int& error) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", formats, 0);
    AVFormatContext* format = nullptr;
    // The explicit "file:" keeps a name with a colon from being read as
    // another protocol.
    error = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    return FormatPtr(error < 0 ? nullptr : format);
}

}  // namespace vandrel::platform
