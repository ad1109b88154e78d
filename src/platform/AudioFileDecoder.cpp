#include "platform/AudioFileDecoder.h"

#include "platform/FfmpegHandles.h"
#include "platform/VorbisFileDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <optional>

namespace vandrel::platform {
namespace {

// The containers games put their music and sounds in. Ogg carries both
// Vorbis and Opus; a wave file may carry any codec, MP3 included.
constexpr const char* AllowedFormats = "wav,mp3,ogg,flac";

InputFile OpenContainer(const std::string& path) {
    int error = 0;
    InputFile input = OpenInputFile(path, AllowedFormats, error);
    if (input.Format && avformat_find_stream_info(input.Format.get(), nullptr) < 0) input.Format.reset();
    return input;
}

// Files that leave the channel layout open are read in the usual order for
// their channel count.
void SettleChannelLayout(AVCodecContext* codec) {
    if (codec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) return;
    const int channels = codec->ch_layout.nb_channels;
    av_channel_layout_uninit(&codec->ch_layout);
    av_channel_layout_default(&codec->ch_layout, channels);
}

// Every other format, through FFmpeg's demuxers and decoders.
class FfmpegFileDecoder : public AudioFileDecoder {
public:
    [[nodiscard]] static std::unique_ptr<AudioFileDecoder> Open(const std::string& path);
    ~FfmpegFileDecoder() override;
    [[nodiscard]] int Rate() const override;
    bool DecodeMore(std::vector<float>& out) override;
    bool Rewind() override;

private:
    struct State;
    explicit FfmpegFileDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
    std::unique_ptr<State> state_;
};

struct FfmpegFileDecoder::State {
    // Before Format, which reads through them until it is closed.
    std::unique_ptr<MemoryInput> Memory;
    IoPtr Io;
    FormatPtr Format;
    std::unique_ptr<AVCodecContext, CodecCloser> Codec;
    std::unique_ptr<SwrContext, ResamplerFreer> Converter;
    std::unique_ptr<AVPacket, PacketFreer> Packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> Frame{av_frame_alloc()};
    int StreamIndex = -1;
    bool Draining = false;

    // Converts the decoded frame to stereo float at its own rate.
    bool Convert(std::vector<float>& out) const {
        const int frames = Frame->nb_samples;
        if (frames <= 0) return false;
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(frames) * 2);
        auto* target = reinterpret_cast<std::uint8_t*>(out.data() + start);
        const int converted = swr_convert(Converter.get(), &target, frames,
                                          const_cast<const std::uint8_t**>(Frame->extended_data), frames);
        out.resize(start + static_cast<std::size_t>(std::max(converted, 0)) * 2);
        return converted > 0;
    }

    // Gives the decoder the next packet of our stream; at the end of the
    // file, the signal to drain. False once nothing more can be sent.
    bool Feed() {
        if (Draining) return false;
        while (true) {
            if (av_read_frame(Format.get(), Packet.get()) < 0) {
                Draining = true;
                avcodec_send_packet(Codec.get(), nullptr);
                return true;
            }
            const bool ours = Packet->stream_index == StreamIndex;
            // A damaged packet is skipped; the decoder picks up at the next.
            const bool sent = ours && avcodec_send_packet(Codec.get(), Packet.get()) >= 0;
            av_packet_unref(Packet.get());
            if (sent) return true;
        }
    }
};

FfmpegFileDecoder::~FfmpegFileDecoder() = default;

std::unique_ptr<AudioFileDecoder> FfmpegFileDecoder::Open(const std::string& path) {
    // Decoders complain on stderr about every damaged frame; a damaged file
    // plays what it can instead.
    av_log_set_level(AV_LOG_QUIET);
    auto state = std::make_unique<State>();
    if (!state->Packet || !state->Frame) return nullptr;
    InputFile input = OpenContainer(path);
    if (!input.Format) return nullptr;
    state->Memory = std::move(input.Memory);
    state->Io = std::move(input.Io);
    state->Format = std::move(input.Format);
    const AVCodec* codec = nullptr;
    state->StreamIndex = av_find_best_stream(state->Format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (state->StreamIndex < 0 || !codec) return nullptr;
    state->Codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = state->Codec.get();
    if (!context || avcodec_parameters_to_context(context, state->Format->streams[state->StreamIndex]->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0 || context->sample_rate <= 0 ||
        context->ch_layout.nb_channels <= 0) {
        return nullptr;
    }
    SettleChannelLayout(context);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    SwrContext* converter = nullptr;
    if (swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_FLT, context->sample_rate, &context->ch_layout,
                            context->sample_fmt, context->sample_rate, 0, nullptr) < 0) {
        return nullptr;
    }
    state->Converter.reset(converter);
    // A mono file plays at full level on both sides, as a wave always did,
    // rather than at the 3 dB less of a centre speaker.
    static constexpr double MonoToBoth[] = {1.0, 1.0};
    if (context->ch_layout.nb_channels == 1 && swr_set_matrix(converter, MonoToBoth, 1) < 0) return nullptr;
    if (swr_init(converter) < 0) return nullptr;
    return std::unique_ptr<AudioFileDecoder>(new FfmpegFileDecoder(std::move(state)));
}

int FfmpegFileDecoder::Rate() const { return state_->Codec->sample_rate; }

bool FfmpegFileDecoder::DecodeMore(std::vector<float>& out) {
    State& s = *state_;
    while (true) {
        const int received = avcodec_receive_frame(s.Codec.get(), s.Frame.get());
        if (received >= 0) {
            const bool converted = s.Convert(out);
            av_frame_unref(s.Frame.get());
            if (converted) return true;
            continue;
        }
        if (received != AVERROR(EAGAIN) || !s.Feed()) return false;
    }
}

bool FfmpegFileDecoder::Rewind() {
    State& s = *state_;
    if (av_seek_frame(s.Format.get(), s.StreamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(s.Format.get(), -1, INT64_MIN, 0, 0, 0) < 0) {
        return false;
    }
    avcodec_flush_buffers(s.Codec.get());
    s.Draining = false;
    return true;
}

}  // namespace

std::unique_ptr<AudioFileDecoder> AudioFileDecoder::Open(const std::string& path) {
    if (auto vorbis = OpenVorbisFile(path)) return vorbis;
    return FfmpegFileDecoder::Open(path);
}

}  // namespace vandrel::platform
