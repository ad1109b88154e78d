// Writes the demo game's movie at build time with FFmpeg's encoders:
//
//   Movie/Sunrise.avi  160 x 120, 25 pictures a second for three seconds,
//                      MPEG-4 pictures and 16-bit sound in an AVI file:
//                      the sun rises over the sea as the sky turns from
//                      night blue to morning gold, to a rising chime
//
// Every picture and sample is computed from this file alone, so the output
// is the same on every build.
//
// Usage: DemoMovie OUTDIR

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both sizes are even, which the 4:2:0 colour planes need: each 2 x 2 block of pixels shares one
// chroma sample at (x/2, y/2), so 160 x 120 gives 80 x 60 chroma planes.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// 25 pictures a second for 3 seconds gives 75 pictures, and 22050 / 25 = 882 sound samples belong
// to each picture exactly.
constexpr int kPicturesPerSecond = 25;
constexpr int kSeconds = 3;
constexpr int kSampleRate = 22050;
// Rows 0 to 79 are sky and rows 80 to 119 are sea; Scene splits on this row.
constexpr int kHorizon = 80;

// FFmpeg calls return a negative error code on failure; the code is dropped and only the message
// travels in the exception.
void Check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(what);
}

struct Rgb {
    double R, G, B;
};

// Linear blend per channel: t = 0 gives a and t = 1 gives b, so halfway gives the midpoint.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

// The colour of pixel (x, y) at `t` from 0 (night) to 1 (morning).
Rgb Scene(int x, int y, double t) {
    const double sunX = 80;
    // The sun's centre climbs from row 100 at t = 0 to row 30 at t = 1. The disc and halo are
    // painted only in sky rows, so at first only the top of the halo shows above the horizon.
    const double sunY = kHorizon + 20 - 70 * t;
    const double sunDistance = std::hypot(x - sunX, y - sunY);
    // `height` runs from 0 at the top row to 79/80 just above the horizon, blending the zenith
    // colour into the horizon colour.
    if (y < kHorizon) {
        const double height = static_cast<double>(y) / kHorizon;
        const Rgb top = Mix({10, 16, 60}, {90, 150, 230}, t);
        const Rgb low = Mix({30, 30, 90}, {250, 190, 90}, t);
        Rgb sky = Mix(top, low, height);
        // Solid disc of radius 14, then a halo out to 24 pixels whose blend falls from 0.6 at the
        // disc's edge to 0. For example, at distance 19 the weight is (24 - 19) / 10 * 0.6 = 0.3.
        if (sunDistance < 14) return {255, 230, 120};
        if (sunDistance < 24) sky = Mix(sky, {255, 220, 140}, (24 - sunDistance) / 10 * 0.6);
        return sky;
    }
    // The sea, with the sun's glitter in a band below it.
    Rgb sea = Mix({6, 20, 50}, {30, 90, 140}, t);
    // The band widens by whole pixels, every second row.
    const int glitterReach = 10 + (y - kHorizon) / 2;
    // Sparkles fall on a fixed diagonal lattice (one pixel in nine) inside the band. `t * 40`
    // truncated shifts the lattice as time passes, and t grows by 1/74 per picture, so the pattern
    // moves every one or two pictures. At row 80 the band is |x - 80| < 10, and at row 119 it is <
    // 29.
    const bool glitter = std::abs(x - sunX) < glitterReach && ((x * 7 + y * 13 + static_cast<int>(t * 40)) % 9 == 0);
    // Glitter appears once the sun's centre is above row 90, when 70t > 10. With t = n / 74 that
    // first holds at picture 11, where the centre is at row 89.6.
    if (glitter && sunY < kHorizon + 10) sea = Mix(sea, {255, 230, 150}, 0.7);
    return sea;
}

// Rounds to the nearest integer and then clamps to 0..255. `lround` yields `long`, so both bounds
// are written as `long` to give `std::clamp` one type.
std::uint8_t Clamp(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Pairs an encoder with its muxer stream. The Writer frees `Context`, while `Av` belongs to the
// output context.
struct Stream {
    AVCodecContext* Context = nullptr;
    AVStream* Av = nullptr;
};

class Writer {
public:
    // Order matters: both streams must exist and carry their codec parameters before the header is
    // written. Video is added first, so it becomes stream 0 and sound becomes stream 1.
    explicit Writer(const std::string& path) {
        Check(avformat_alloc_output_context2(&output_, nullptr, "avi", path.c_str()), "no AVI muxer");
        // With no B-frames, packets come out in picture order. A key picture comes every 12
        // pictures. The time base of 1/25 makes a picture's pts equal to its number.
        video_ = Add(AV_CODEC_ID_MPEG4, [](AVCodecContext* c) {
            c->width = kWidth;
            c->height = kHeight;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = {1, kPicturesPerSecond};
            c->framerate = {kPicturesPerSecond, 1};
            c->gop_size = 12;
            c->max_b_frames = 0;
            c->bit_rate = 400000;
        });
        // Mono signed 16-bit samples; the time base of 1/22050 makes pts count samples.
        sound_ = Add(AV_CODEC_ID_PCM_S16LE, [](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_S16;
            c->sample_rate = kSampleRate;
            av_channel_layout_default(&c->ch_layout, 1);
            c->time_base = {1, kSampleRate};
        });
        Check(avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot write the movie");
        Check(avformat_write_header(output_, nullptr), "cannot write the movie's header");
    }
    // Frees both encoders, closes the file and then frees the output context, which also frees the
    // streams it owns.
    ~Writer() {
        avcodec_free_context(&video_.Context);
        avcodec_free_context(&sound_.Context);
        avio_closep(&output_->pb);
        avformat_free_context(output_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // t runs n / 74, so the first picture is night (t = 0) and the 75th is full morning (t = 1).
    // Sound is produced in step, 882 samples per picture. The two null frames drain both encoders'
    // buffered packets before the trailer is written.
    void Write() {
        constexpr int pictures = kPicturesPerSecond * kSeconds;
        for (int n = 0; n < pictures; ++n) {
            WritePicture(n, static_cast<double>(n) / (pictures - 1));
            WriteSound(kSampleRate / kPicturesPerSecond);
        }
        Encode(video_, nullptr);
        Encode(sound_, nullptr);
        Check(av_write_trailer(output_), "cannot finish the movie");
    }

private:
    template <class Configure>
    Stream Add(AVCodecID id, Configure configure) {
        // The global-header flag must be set before `avcodec_open2`, and the parameters are copied
        // after it so they include what opening produced. The stream time base set here is a
        // request that the muxer may change while writing the header, which is why Encode
        // rescales.
        const AVCodec* codec = avcodec_find_encoder(id);
        if (codec == nullptr) throw std::runtime_error("no encoder for the movie");
        Stream s;
        s.Av = avformat_new_stream(output_, nullptr);
        s.Context = avcodec_alloc_context3(codec);
        if (s.Av == nullptr || s.Context == nullptr) throw std::runtime_error("out of memory");
        configure(s.Context);
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) s.Context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(s.Context, codec, nullptr), "cannot open the encoder");
        Check(avcodec_parameters_from_context(s.Av->codecpar, s.Context), "cannot set up the stream");
        s.Av->time_base = s.Context->time_base;
        return s;
    }

    // A fresh frame is used for each picture. `av_frame_get_buffer` may pad rows, so every plane
    // is indexed by its own `linesize`, not by the width. Colours are converted to limited-range
    // Y'CbCr.
    void WritePicture(int n, double t) {
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = kWidth;
        frame->height = kHeight;
        Check(av_frame_get_buffer(frame, 0), "out of memory");
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = Scene(x, y, t);
                // Black (0, 0, 0) becomes Y = 16, and white becomes 0.859 * 255 + 16 = 235.
                frame->data[0][y * frame->linesize[0] + x] = Clamp(0.257 * c.R + 0.504 * c.G + 0.098 * c.B + 16);
                // Chroma is taken from the top-left pixel of each 2 x 2 block, without averaging.
                if (x % 2 == 0 && y % 2 == 0) {
                    frame->data[1][y / 2 * frame->linesize[1] + x / 2] =
                        Clamp(-0.148 * c.R - 0.291 * c.G + 0.439 * c.B + 128);
                    frame->data[2][y / 2 * frame->linesize[2] + x / 2] =
                        Clamp(0.439 * c.R - 0.368 * c.G - 0.071 * c.B + 128);
                }
            }
        }
        // The pts is the picture number in the 1/25 codec time base.
        frame->pts = n;
        Encode(video_, frame);
        av_frame_free(&frame);
    }

    // A chime every half second, each a fifth above the last, fading out.
    void WriteSound(int samples) {
        // `sample_` persists across calls, so the waveform continues across picture boundaries
        // without restarting. `note` counts half seconds (0 to 5). Pitch is 392 x 1.5^(note % 4):
        // 392, 588, 882 and 1323 Hz, then 392 again at note 4. The peak is 0.3 * 32767, about
        // 9830, so each sample fits in 16 bits. After half a second the level has fallen to 0.3 *
        // e^-3, about 0.015.
        for (int i = 0; i < samples; ++i, ++sample_) {
            const double seconds = static_cast<double>(sample_) / kSampleRate;
            const int note = static_cast<int>(seconds * 2);
            const double since = seconds - note * 0.5;
            const double pitch = 392.0 * std::pow(1.5, note % 4);
            const double level = 0.3 * std::exp(-since * 6);
            pending_.push_back(static_cast<std::int16_t>(32767 * level * std::sin(2 * M_PI * pitch * since)));
        }
        // If the encoder reports no fixed frame size (0), chunks of 1024 samples are used. Samples
        // short of a full chunk wait in `pending_` for the next call.
        const int size = sound_.Context->frame_size > 0 ? sound_.Context->frame_size : 1024;
        while (pending_.size() >= static_cast<std::size_t>(size)) {
            AVFrame* frame = av_frame_alloc();
            frame->format = sound_.Context->sample_fmt;
            frame->nb_samples = size;
            frame->sample_rate = kSampleRate;
            av_channel_layout_copy(&frame->ch_layout, &sound_.Context->ch_layout);
            Check(av_frame_get_buffer(frame, 0), "out of memory");
            // Mono S16 is a single interleaved plane, so all samples go to `data[0]`.
            std::copy_n(pending_.begin(), size, reinterpret_cast<std::int16_t*>(frame->data[0]));
            pending_.erase(pending_.begin(), pending_.begin() + size);
            // `soundPts_` counts the samples already handed to the encoder, so frames get pts 0,
            // size, 2 * size and so on in the 1/22050 time base.
            frame->pts = soundPts_;
            soundPts_ += size;
            Encode(sound_, frame);
            av_frame_free(&frame);
        }
    }

    // Sends one frame, or null to flush, then drains every packet that is ready.
    // `avcodec_receive_packet` returns a negative code (try again, or end of stream) when none is
    // left, which ends the loop. Timestamps are rescaled to the stream's time base as the muxer
    // settled it, and the interleaving writer orders the two streams' packets by time and takes
    // the packet's contents, so the same packet can be reused.
    void Encode(Stream& s, AVFrame* frame) {
        Check(avcodec_send_frame(s.Context, frame), "cannot encode the movie");
        AVPacket* packet = av_packet_alloc();
        while (avcodec_receive_packet(s.Context, packet) >= 0) {
            av_packet_rescale_ts(packet, s.Context->time_base, s.Av->time_base);
            packet->stream_index = s.Av->index;
            Check(av_interleaved_write_frame(output_, packet), "cannot write the movie");
        }
        av_packet_free(&packet);
    }

    // Owns the AVI muxer state and both AVStreams; it is created first in the constructor.
    AVFormatContext* output_ = nullptr;
    Stream video_;
    Stream sound_;
    // Synthesized samples not yet sent because they fill less than one encoder frame.
    std::vector<std::int16_t> pending_;
    // `sample_` indexes the synthesis and `soundPts_` marks the next frame's start; they differ by
    // `pending_.size()`.
    std::int64_t sample_ = 0;
    std::int64_t soundPts_ = 0;
};

}  // namespace

// Exits with 2 on wrong usage, 1 on any thrown error and 0 on success. `create_directories`
// succeeds if the folder already exists. The Writer is a temporary, so it is destroyed and the
// file closed when that statement ends.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: DemoMovie OUTDIR\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Movie";
        std::filesystem::create_directories(folder);
        Writer((folder / "Sunrise.avi").string()).Write();
    } catch (const std::exception& error) {
        std::cerr << "DemoMovie: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
