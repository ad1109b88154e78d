/*
 * Writes a short test movie through FFmpeg. The Encoder constructor creates the output context,
 * adds one video stream and one mono sound stream, opens the file and writes the header.
 * WriteOneSecond then encodes 25 plain-coloured YUV420P pictures, each followed by its share of
 * sine-tone samples, flushes both encoders and writes the trailer, so it is the last write to an
 * Encoder. Sound samples wait in pending_ until a whole encoder frame is ready. ColourOf and
 * DominantColour let a decoding test compare each decoded picture with the colour it was encoded
 * in.
 */
#pragma once
// Small movies written by the test itself through FFmpeg's encoders: one
// second of pictures in plain colours that change every fifth of a second
// (red, green, blue, ...) and a 440 Hz tone.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::testing {

// Both sizes are even, so the half-size U and V planes of YUV420P are exactly 32 x 24.
inline constexpr int MovieWidth = 64;
inline constexpr int MovieHeight = 48;
// Twenty-five pictures make one second, and with ColourOf each colour lasts five pictures.
inline constexpr int FramesPerSecond = 25;

// The colour of picture `index`: red, green, blue, changing every fifth of a
// second. Y, U, V of each.
inline constexpr std::uint8_t Colours[3][3] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}};
// Pictures 0–4 are red, 5–9 green, 10–14 blue, and 15–19 red again (15 / 5 = 3, and 3 % 3 = 0).
inline int ColourOf(int picture) { return picture / 5 % 3; }

// The container name goes to avformat; the two codec IDs and the sample format and rate configure
// the streams.
struct EncoderSetup {
    const char* container;
    AVCodecID video;
    AVCodecID sound;
    AVSampleFormat sampleFormat;
    int sampleRate;
};

// An AVI with MPEG-4 pictures and 16-bit sound, as game folders carry.
inline constexpr EncoderSetup kAviSetup{"avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 22050};

// Writes a movie to `path` with the given container and codecs.
class Encoder {
public:
    // The streams must exist, with their parameters copied from the codecs, before the file is
    // opened and the header is written, because the muxer reads them at that point.
    Encoder(const std::string& path, const EncoderSetup& setup) {
        Check(avformat_alloc_output_context2(&output_, nullptr, setup.container, path.c_str()));
        video_ = AddStream(setup.video, [&](AVCodecContext* c) {
            c->width = MovieWidth;
            c->height = MovieHeight;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = {1, FramesPerSecond};
            c->framerate = {FramesPerSecond, 1};
            // A key picture every five pictures coincides with each colour change. With no
            // B-frames, packets come out in presentation order.
            c->gop_size = 5;
            c->max_b_frames = 0;
        });
        sound_ = AddStream(setup.sound, [&](AVCodecContext* c) {
            c->sample_fmt = setup.sampleFormat;
            c->sample_rate = setup.sampleRate;
            // One channel, so each sound sample is a single value in data[0].
            av_channel_layout_default(&c->ch_layout, 1);
            // A time base of one sample, so sound timestamps count samples.
            c->time_base = {1, setup.sampleRate};
        });
        Check(avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE));
        Check(avformat_write_header(output_, nullptr));
    }

    // Frees both codec contexts and closes the file before freeing the format context, which also
    // frees the streams it owns.
    ~Encoder() {
        avcodec_free_context(&video_.context);
        avcodec_free_context(&sound_.context);
        avio_closep(&output_->pb);
        avformat_free_context(output_);
    }

    // One second of pictures and a 440 Hz tone.
    void WriteOneSecond() {
        // Each picture is followed by sample_rate / 25 sound samples (882 for the AVI setup), so
        // sound and pictures advance together.
        for (int picture = 0; picture < FramesPerSecond; ++picture) {
            AVFrame* frame = av_frame_alloc();
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = MovieWidth;
            frame->height = MovieHeight;
            Check(av_frame_get_buffer(frame, 0));
            // The Y plane is full size; U and V are half width and half height. Rows are filled
            // only up to the picture width because linesize may include padding.
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? MovieHeight : MovieHeight / 2;
                for (int y = 0; y < rows; ++y) {
                    std::fill_n(frame->data[plane] + y * frame->linesize[plane],
                                plane == 0 ? MovieWidth : MovieWidth / 2, Colours[ColourOf(picture)][plane]);
                }
            }
            // The video time base is 1/25, so pts is simply the picture index.
            frame->pts = picture;
            Encode(video_, frame);
            av_frame_free(&frame);
            WriteSound(sound_.context->sample_rate / FramesPerSecond);
        }
        // A null frame flushes each encoder, so its buffered packets are written before the
        // trailer.
        Encode(video_, nullptr);
        Encode(sound_, nullptr);
        Check(av_write_trailer(output_));
    }

private:
    struct Stream {
        AVCodecContext* context = nullptr;
        AVStream* stream = nullptr;
    };

    // Turns any negative FFmpeg result into an exception carrying the error code, which aborts the
    // test's setup.
    static void Check(int result) {
        if (result < 0) throw std::runtime_error("encoder setup failed: " + std::to_string(result));
    }

    template <typename Configure>
    Stream AddStream(AVCodecID id, Configure configure) {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec) throw std::runtime_error("no encoder");
        Stream s;
        s.stream = avformat_new_stream(output_, nullptr);
        s.context = avcodec_alloc_context3(codec);
        configure(s.context);
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) s.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(s.context, codec, nullptr));
        Check(avcodec_parameters_from_context(s.stream->codecpar, s.context));
        // The stream starts with the codec's time base; the muxer may change it when the header is
        // written, which is why Encode rescales packet times.
        s.stream->time_base = s.context->time_base;
        return s;
    }

    // Samples continue from soundSample_, so the sine wave stays continuous across calls; 12000
    // keeps the peak well inside the int16 range.
    void WriteSound(int samples) {
        pending_.reserve(pending_.size() + static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i, ++soundSample_) {
            pending_.push_back(static_cast<std::int16_t>(
                12000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(soundSample_) / sound_.context->sample_rate)));
        }
        // A frame_size of 0 means the encoder sets no fixed frame size, so 1024 samples per frame
        // are sent instead.
        const int frameSize = sound_.context->frame_size > 0 ? sound_.context->frame_size : 1024;
        while (pending_.size() >= static_cast<std::size_t>(frameSize)) {
            AVFrame* frame = av_frame_alloc();
            frame->format = sound_.context->sample_fmt;
            frame->nb_samples = frameSize;
            frame->sample_rate = sound_.context->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &sound_.context->ch_layout);
            Check(av_frame_get_buffer(frame, 0));
            // With packed 16-bit mono, data[0] holds the whole frame. The samples copied into it
            // are then dropped from the front of pending_.
            std::copy_n(pending_.begin(), frameSize, reinterpret_cast<std::int16_t*>(frame->data[0]));
            pending_.erase(pending_.begin(), pending_.begin() + frameSize);
            // Sound pts counts encoded samples, matching the 1/sample_rate time base.
            frame->pts = soundPts_;
            soundPts_ += frameSize;
            Encode(sound_, frame);
            av_frame_free(&frame);
        }
    }

    // Sends one frame, or null to flush, then writes every packet the encoder has ready, rescaled
    // from the codec's time base to the stream's.
    void Encode(Stream& s, AVFrame* frame) {
        Check(avcodec_send_frame(s.context, frame));
        AVPacket* packet = av_packet_alloc();
        while (avcodec_receive_packet(s.context, packet) >= 0) {
            av_packet_rescale_ts(packet, s.context->time_base, s.stream->time_base);
            packet->stream_index = s.stream->index;
            Check(av_interleaved_write_frame(output_, packet));
        }
        av_packet_free(&packet);
    }

    // Owned here and freed in the destructor.
    AVFormatContext* output_ = nullptr;
    Stream video_, sound_;
    // Generated samples not yet sent to the encoder.
    std::vector<std::int16_t> pending_;
    // The index of the next sample to generate, which sets the tone's phase; soundPts_ counts only
    // samples already encoded.
    std::int64_t soundSample_ = 0;
    std::int64_t soundPts_ = 0;
};

// Which of red, green and blue dominates an RGB565 pixel.
inline int DominantColour(std::uint16_t pixel) {
    // RGB565 holds 5 bits of red at the top, 6 of green and 5 of blue; each is scaled to 0–255.
    // For example, 0xF800 gives red 255 and green and blue 0, so the result is 0.
    const int red = (pixel >> 11) * 255 / 31;
    const int green = ((pixel >> 5) & 63) * 255 / 63;
    const int blue = (pixel & 31) * 255 / 31;
    // Red must be strictly greater than both other channels to win, and a tie between green and
    // blue goes to blue. The results 0, 1 and 2 follow the same order as ColourOf.
    if (red > green && red > blue) return 0;
    return green > blue ? 1 : 2;
}

}  // namespace vandrel::testing
