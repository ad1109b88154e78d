/*
 * AudioFormats is the table of codec and container pairs, AudioFormatNamed picks one entry by
 * name, and AudioEncoder::Write is the one way into the encoder. Write builds an encoder whose
 * constructor allocates the container, opens the codec with the format's rate and one channel,
 * opens the file and writes the header. Encode then cuts the samples into blocks, converts each
 * sample with Store into the sample format PreferredFormat chose, and hands each frame to Send,
 * which writes every packet the codec returns at once. A final flush and the trailer finish the
 * file before the destructor frees the codec, the file handle and the container. WriteTone wraps
 * Write around a sine generator.
 */
#pragma once
// Writes mono sound into any of the file formats games ship their music and
// sounds in, through FFmpeg's encoders. Used at build time for the demo's
// music and by the tests for their tones; never by the player.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::tools {

struct AudioFormat {
    const char* Name;       // for messages and test cases
    const char* Container;  // FFmpeg's muxer
    const char* Encoder;    // FFmpeg's encoder
    const char* Extension;  // the extension games give such files
    // Sample rate in hertz. It becomes both the codec's rate and its time base, so one timestamp
    // step is one sample.
    int Rate;
};

// Every codec a game's music or sound may be in.
inline const std::vector<AudioFormat>& AudioFormats() {
    // Built on the first call and shared by every later one. The first column holds the names
    // AudioFormatNamed matches against.
    static const std::vector<AudioFormat> formats = {
        {"MP3", "mp3", "libmp3lame", "mp3", 44100},
        {"Ogg Vorbis", "ogg", "libvorbis", "ogg", 44100},
        {"Opus", "ogg", "libopus", "opus", 48000},
        {"FLAC", "flac", "flac", "flac", 44100},
        {"wave PCM 8-bit", "wav", "pcm_u8", "wav", 22050},
        {"wave PCM 16-bit", "wav", "pcm_s16le", "wav", 44100},
        {"wave PCM 24-bit", "wav", "pcm_s24le", "wav", 48000},
        {"wave PCM 32-bit", "wav", "pcm_s32le", "wav", 32000},
        {"wave float", "wav", "pcm_f32le", "wav", 44100},
        {"wave IMA ADPCM", "wav", "adpcm_ima_wav", "wav", 22050},
        {"wave MS ADPCM", "wav", "adpcm_ms", "wav", 22050},
        {"wave mu-law", "wav", "pcm_mulaw", "wav", 8000},
        {"wave A-law", "wav", "pcm_alaw", "wav", 8000},
    };
    return formats;
}

// An exact, case-sensitive match on Name, taken in table order. An unknown name throws
// std::runtime_error and never falls back to another format.
inline const AudioFormat& AudioFormatNamed(const std::string& name) {
    for (const AudioFormat& format : AudioFormats()) {
        if (name == format.Name) return format;
    }
    throw std::runtime_error("no audio format " + name);
}

// Writes `frames` samples of `sample(index)` (-1..1) at the format's rate.
class AudioEncoder {
public:
    using Sample = std::function<double(std::size_t)>;

    // The encoder lives only for this call: the constructor writes the header, Encode writes every
    // packet and the trailer, and leaving the scope frees the FFmpeg objects.
    static void Write(const std::string& path, const AudioFormat& format, std::size_t frames, const Sample& sample) {
        AudioEncoder encoder(path, format);
        encoder.Encode(frames, sample);
    }

private:
    AudioEncoder(const std::string& path, const AudioFormat& format) {
        // The muxer comes from the format's container name, not from the path's extension, so
        // Vorbis and Opus both go through the ogg muxer whatever the file is called.
        Check(avformat_alloc_output_context2(&output_, nullptr, format.Container, path.c_str()), "container");
        const AVCodec* codec = avcodec_find_encoder_by_name(format.Encoder);
        if (!codec) throw std::runtime_error(std::string("no encoder ") + format.Encoder);
        stream_ = avformat_new_stream(output_, nullptr);
        context_ = avcodec_alloc_context3(codec);
        context_->sample_fmt = PreferredFormat(codec);
        context_->sample_rate = format.Rate;
        context_->time_base = {1, format.Rate};
        av_channel_layout_default(&context_->ch_layout, 1);
        // Only the three lossy codecs get a bit rate of 96000. The PCM, FLAC and ADPCM encoders
        // keep their defaults.
        if (context_->codec_id == AV_CODEC_ID_MP3 || context_->codec_id == AV_CODEC_ID_VORBIS ||
            context_->codec_id == AV_CODEC_ID_OPUS) {
            context_->bit_rate = 96000;
        }
        // Containers that carry codec headers in the stream parameters need the encoder to put
        // them there. The flag is set before avcodec_open2 so that the encoder sees it.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(context_, codec, nullptr), "encoder");
        // Copied after opening, so the stream also gets what the codec filled in while it opened,
        // such as its header data.
        Check(avcodec_parameters_from_context(stream_->codecpar, context_), "parameters");
        // avformat_write_header may replace this time base, which is why Send rescales every
        // packet.
        stream_->time_base = context_->time_base;
        Check(avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE), "file");
        Check(avformat_write_header(output_, nullptr), "header");
    }

    ~AudioEncoder() {
        avcodec_free_context(&context_);
        avio_closep(&output_->pb);
        avformat_free_context(output_);
    }

    // FFmpeg calls report failure with a negative code. Every such failure becomes one exception
    // that names the step.
    static void Check(int result, const char* what) {
        if (result < 0) throw std::runtime_error(std::string("audio encoder: ") + what + " failed");
    }

    // Mono, so a planar format lays its one plane out as the packed one.
    static AVSampleFormat PreferredFormat(const AVCodec* codec) {
        // Walks the codec's own list up to AV_SAMPLE_FMT_NONE, and the first entry that Store can
        // write wins. A null list, or one with no usable entry, throws.
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
            switch (*f) {
                case AV_SAMPLE_FMT_U8:
                case AV_SAMPLE_FMT_S16:
                case AV_SAMPLE_FMT_S16P:
                case AV_SAMPLE_FMT_S32:
                case AV_SAMPLE_FMT_S32P:
                case AV_SAMPLE_FMT_FLT:
                case AV_SAMPLE_FMT_FLTP: return *f;
                default: break;
            }
        }
        throw std::runtime_error("no usable sample format");
    }

    // Clamping first keeps each conversion in range. U8 maps 0.0 to 128, -1 to 1 and 1 to 255. S16
    // maps 0.5 to lround(16383.5) = 16384. The S32 factor stays below the int32 maximum, so 1.0
    // still fits.
    static void Store(std::uint8_t* at, AVSampleFormat format, double value) {
        value = std::clamp(value, -1.0, 1.0);
        switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_U8: *at = static_cast<std::uint8_t>(std::lround(128 + value * 127)); break;
            case AV_SAMPLE_FMT_S16: {
                const auto v = static_cast<std::int16_t>(std::lround(value * 32767));
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case AV_SAMPLE_FMT_S32: {
                const auto v = static_cast<std::int32_t>(std::llround(value * 2147483392.0));
                std::memcpy(at, &v, sizeof v);
                break;
            }
            // Of the formats PreferredFormat returns, only FLT and FLTP reach this branch.
            default: {
                const auto v = static_cast<float>(value);
                std::memcpy(at, &v, sizeof v);
                break;
            }
        }
    }

    void Encode(std::size_t frames, const Sample& sample) {
        // A frame_size of 0 means the codec takes frames of any length, and those codecs get
        // blocks of 1024 samples.
        const std::size_t block = context_->frame_size > 0 ? static_cast<std::size_t>(context_->frame_size) : 1024;
        const bool variable = context_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        const int bytes = av_get_bytes_per_sample(context_->sample_fmt);
        std::int64_t pts = 0;
        for (std::size_t start = 0; start < frames; start += block) {
            // Only the last block can be short. For example, 2500 samples with a frame_size of
            // 1152 give blocks of 1152, 1152 and 196.
            const std::size_t count = std::min(block, frames - start);
            AVFrame* frame = av_frame_alloc();
            frame->format = context_->sample_fmt;
            frame->sample_rate = context_->sample_rate;
            // Encoders with fixed frames take a short last frame only if
            // they say so; otherwise it is padded with silence.
            frame->nb_samples =
                static_cast<int>(count < block && !variable &&
                                         !(context_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
                                     ? block
                                     : count);
            av_channel_layout_copy(&frame->ch_layout, &context_->ch_layout);
            Check(av_frame_get_buffer(frame, 0), "frame");
            // When the last frame is padded, nb_samples exceeds count. In the 196-sample case
            // above, indices 196 to 1151 of that frame get silence through the index < frames
            // test.
            for (int i = 0; i < frame->nb_samples; ++i) {
                const auto index = start + static_cast<std::size_t>(i);
                // Mono means one plane, so every sample goes into data[0] at a stride of one
                // sample size.
                Store(frame->data[0] + i * bytes, context_->sample_fmt, index < frames ? sample(index) : 0.0);
            }
            frame->pts = pts;
            // pts counts samples, padding included, so the timestamps of consecutive frames follow
            // on without a gap.
            pts += frame->nb_samples;
            Send(frame);
            av_frame_free(&frame);
        }
        // A null frame switches the encoder to draining, and Send then collects the delayed
        // packets before the trailer is written.
        Send(nullptr);
        Check(av_write_trailer(output_), "trailer");
    }

    void Send(AVFrame* frame) {
        Check(avcodec_send_frame(context_, frame), "encoding");
        AVPacket* packet = av_packet_alloc();
        // The call returns a negative code (EAGAIN or end of stream) once no packet is ready. That
        // ends the loop and is not treated as an error.
        while (avcodec_receive_packet(context_, packet) >= 0) {
            // Packets come out in the codec's time base of 1/rate and must be written in the
            // stream's time base.
            av_packet_rescale_ts(packet, context_->time_base, stream_->time_base);
            packet->stream_index = stream_->index;
            Check(av_interleaved_write_frame(output_, packet), "writing");
        }
        av_packet_free(&packet);
    }

    // Owned by the encoder and freed in the destructor.
    AVFormatContext* output_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* context_ = nullptr;
};

// A sine tone of `hertz` at `level` for `seconds`.
inline void WriteTone(const std::string& path, const AudioFormat& format, double hertz, double seconds,
                      double level = 0.5) {
    // Kept as a double so that the division below is done in floating point.
    const double rate = format.Rate;
    // The length is rounded to the nearest sample: 0.25 seconds at 44100 gives 11025 samples.
    AudioEncoder::Write(path, format, static_cast<std::size_t>(std::lround(seconds * rate)), [=](std::size_t i) {
        return level * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
    });
}

}  // namespace vandrel::tools
