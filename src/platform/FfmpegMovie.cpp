/*
 * Plays a movie by reading packets only as far as each requested time needs. Pictures are decoded
 * into a bounded queue, and sound is resampled to stereo float and pushed into an AudioStream that
 * the Audio object plays. Open builds State with the container, the required video decoder, and an
 * optional sound decoder with its resampler. Any failure records the error text and drops State.
 * On each ShowAt, Fill decides whether to read, ReadPacket routes packets to ReceiveVideo or
 * ReceiveAudio, and Draw scales the front picture into the RGB565 target. Picture times are
 * shifted so the first picture is at zero.
 */
#include "platform/FfmpegMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "platform/ArchiveMounts.h"
#include "platform/Audio.h"
#include "platform/AudioStream.h"
#include "platform/FfmpegHandles.h"
#include "platform/Mixer.h"

namespace vandrel::platform {
namespace {

// Only what a game's movie folder holds: AVI, MPEG program streams and raw
// MPEG video.
constexpr const char* AllowedFormats = "avi,mpeg,mpegvideo";
// Decoded pictures waiting for their time; bounds memory when a file has
// video far ahead of its sound.
constexpr std::size_t MaximumQueuedPictures = 32;
// Sound decoded ahead of playback, so the output never runs dry between
// two calls; and the most kept while waiting for a picture, which bounds
// memory when a file has sound far ahead of its pictures.
constexpr double SoundAheadSeconds = 0.25;
constexpr double SoundBufferSeconds = 5;
// Larger pictures are no game movie; refusing them bounds the scaler's work.
constexpr int MaximumDimension = 4096;

// Turns a negative FFmpeg code into its message, in a buffer of the library's maximum message
// size.
std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A decoded picture and the movie time, in seconds from the first picture, at which it should
// appear.
struct Picture {
    FramePtr Frame;
    double Seconds = 0;
};

}  // namespace

// Everything belonging to one opened movie. Stop and Fail destroy it whole, and members are
// destroyed in reverse order, so Format goes before Io and Memory.
struct FfmpegMovie::State {
    // Before Format, which reads through them until it is closed.
    std::unique_ptr<MemoryInput> Memory;
    IoPtr Io;
    FormatPtr Format;
    std::unique_ptr<AVCodecContext, CodecCloser> Video;
    std::unique_ptr<AVCodecContext, CodecCloser> Sound;
    std::unique_ptr<SwsContext, ScalerFreer> Scaler;
    std::unique_ptr<SwrContext, ResamplerFreer> Resampler;
    // Reused for every read and every receive. Open fails when either allocation failed.
    std::unique_ptr<AVPacket, PacketFreer> Packet{av_packet_alloc()};
    FramePtr Decoded{av_frame_alloc()};
    // A packet's stream index is never -1, so a missing or unopened sound track matches no packet.
    int VideoIndex = -1;
    int SoundIndex = -1;
    // Seconds per tick of the video stream's timestamps.
    double VideoTimeBase = 0;
    // The length of one picture, taken from the guessed frame rate; 1/25 second when no rate is
    // known.
    double FrameSeconds = 1.0 / 25;
    double NextSeconds = 0;        // for pictures without a timestamp
    std::optional<double> Origin;  // container time of the first picture
    std::deque<Picture> Queue;
    std::vector<std::uint16_t> Scaled;
    std::vector<float> Resampled;
    std::shared_ptr<AudioStream> Stream;
    // The latest picture time queued so far. Playback ends one picture length after it.
    double LastSeconds = -1;
    // Set once a read fails. After that Fill reads no more packets.
    bool EndOfFile = false;
    // The sound stream is handed to Audio on the first ShowAt, not in Open.
    bool Started = false;
};

// audio may be null; then no sound track is opened and no stream is played.
FfmpegMovie::FfmpegMovie(Audio* audio) : audio_(audio) {}

// Stop cancels the sound stream before State is freed.
FfmpegMovie::~FfmpegMovie() { Stop(); }

std::unique_ptr<Movie> CreateMovie(Audio* audio) { return std::make_unique<FfmpegMovie>(audio); }

// Keeps the message, with FFmpeg's text appended for a negative code, and drops everything opened
// so far. It returns false so Open can return its result directly. Example: a code of 0 keeps just
// `what`.
bool FfmpegMovie::Fail(const std::string& what, int code) {
    error_ = code < 0 ? what + ": " + ErrorText(code) : what;
    state_.reset();
    return false;
}

// 0 while nothing is open or after a failure.
int FfmpegMovie::Width() const { return state_ && state_->Video ? state_->Video->width : 0; }

int FfmpegMovie::Height() const { return state_ && state_->Video ? state_->Video->height : 0; }

bool FfmpegMovie::Open(const std::string& path) {
    // Opening again first closes any movie in progress.
    Stop();
    error_.clear();
    // Decoders complain on stderr about every damaged frame; a damaged movie
    // shows what it can instead.
    av_log_set_level(AV_LOG_QUIET);
    state_ = std::make_unique<State>();
    if (!state_->Packet || !state_->Decoded) return Fail("out of memory", 0);

    int opened = 0;
    InputFile input = OpenInputFile(path, AllowedFormats, opened);
    // Moved into State, whose member order frees Format before the I/O it reads through.
    state_->Memory = std::move(input.Memory);
    state_->Io = std::move(input.Io);
    state_->Format = std::move(input.Format);
    if (!state_->Format) return Fail("cannot open movie " + path, opened);
    AVFormatContext* format = state_->Format.get();
    // Fills in codec parameters and timing that the headers alone may lack.
    if (const int found = avformat_find_stream_info(format, nullptr); found < 0) {
        return Fail("cannot read movie " + path, found);
    }

    const AVCodec* videoCodec = nullptr;
    // A missing video stream, or no decoder for it, gives a negative index and ends Open.
    state_->VideoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (state_->VideoIndex < 0) return Fail("no playable picture in movie " + path, state_->VideoIndex);
    const AVStream* videoStream = format->streams[state_->VideoIndex];
    state_->Video.reset(avcodec_alloc_context3(videoCodec));
    if (!state_->Video) return Fail("out of memory", 0);
    if (const int copied = avcodec_parameters_to_context(state_->Video.get(), videoStream->codecpar); copied < 0) {
        return Fail("cannot decode movie " + path, copied);
    }
    if (const int codecOpened = avcodec_open2(state_->Video.get(), videoCodec, nullptr); codecOpened < 0) {
        return Fail("cannot decode movie " + path, codecOpened);
    }
    const int width = state_->Video->width;
    const int height = state_->Video->height;
    // Checked after the codec opened, when the size is known. Example: 5000x300 is refused because
    // 5000 exceeds 4096; a size of 0 means none was found.
    if (width <= 0 || height <= 0 || width > MaximumDimension || height > MaximumDimension) {
        return Fail("unsupported picture size in movie " + path, 0);
    }
    state_->VideoTimeBase = av_q2d(videoStream->time_base);
    const AVRational rate = av_guess_frame_rate(format, const_cast<AVStream*>(videoStream), nullptr);
    // Example: a rate of 30000/1001 gives about 0.0334 s per picture.
    if (rate.num > 0 && rate.den > 0) state_->FrameSeconds = av_q2d(av_inv_q(rate));

    const AVCodec* soundCodec = nullptr;
    // The sound stream related to the picture stream is preferred. With no Audio the movie is
    // silent.
    const int soundIndex = audio_
                               ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, state_->VideoIndex, &soundCodec, 0)
                               : AVERROR_STREAM_NOT_FOUND;
    if (soundIndex >= 0) {
        // A sound track that cannot be decoded leaves a silent movie.
        std::unique_ptr<AVCodecContext, CodecCloser> sound(avcodec_alloc_context3(soundCodec));
        if (sound && avcodec_parameters_to_context(sound.get(), format->streams[soundIndex]->codecpar) >= 0 &&
            avcodec_open2(sound.get(), soundCodec, nullptr) >= 0 && sound->sample_rate > 0) {
            // When a layout gives only a channel count, the default layout for that count is
            // substituted so the resampler can map the channels.
            if (sound->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
                const int channels = sound->ch_layout.nb_channels;
                av_channel_layout_uninit(&sound->ch_layout);
                av_channel_layout_default(&sound->ch_layout, channels);
            }
            AVChannelLayout stereo;
            // All sound becomes interleaved float stereo at the mixer's rate, the form that is
            // pushed into AudioStream.
            av_channel_layout_default(&stereo, 2);
            SwrContext* resampler = nullptr;
            // Sound is used only if both allocation and init succeed; otherwise the partial
            // resampler is freed.
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, MixerRate, &sound->ch_layout,
                                    sound->sample_fmt, sound->sample_rate, 0, nullptr) >= 0 &&
                swr_init(resampler) >= 0) {
                state_->Resampler.reset(resampler);
                // Sound, SoundIndex, Resampler and Stream are set together here and nowhere else.
                // So a Sound decoder always comes with a resampler and a stream.
                state_->Sound = std::move(sound);
                state_->SoundIndex = soundIndex;
                state_->Stream = std::make_shared<AudioStream>();
            } else {
                swr_free(&resampler);
            }
        }
    }
    return true;
}

bool FfmpegMovie::ReadPacket() {
    State& s = *state_;
    const int read = av_read_frame(s.Format.get(), s.Packet.get());
    if (read < 0) {
        // End of file or a damaged file: drain the decoders and finish.
        s.EndOfFile = true;
        // A null packet puts the decoder into draining, so it hands back the frames it still
        // holds.
        avcodec_send_packet(s.Video.get(), nullptr);
        ReceiveVideo();
        if (s.Sound) {
            avcodec_send_packet(s.Sound.get(), nullptr);
            ReceiveAudio();
            // Called after the last sound has been pushed.
            s.Stream->Finish();
        }
        // Fill ignores the result and checks EndOfFile instead.
        return false;
    }
    // Packets of other streams, including a sound track that was not opened, are dropped.
    if (s.Packet->stream_index == s.VideoIndex) {
        // A packet the decoder rejects is skipped like a damaged frame.
        if (avcodec_send_packet(s.Video.get(), s.Packet.get()) >= 0) ReceiveVideo();
    } else if (s.Packet->stream_index == s.SoundIndex) {
        if (avcodec_send_packet(s.Sound.get(), s.Packet.get()) >= 0) ReceiveAudio();
    }
    // Released before the packet is reused by the next read.
    av_packet_unref(s.Packet.get());
    return true;
}

void FfmpegMovie::ReceiveVideo() {
    State& s = *state_;
    while (avcodec_receive_frame(s.Video.get(), s.Decoded.get()) >= 0) {
        Picture picture;
        // best_effort_timestamp is guessed from pts and dts; it is AV_NOPTS_VALUE when neither
        // helps.
        const std::int64_t stamp = s.Decoded->best_effort_timestamp;
        // Example: with a time base of 1/90000 and an origin of 1.0 s, stamp 99000 gives 1.1 - 1.0
        // = 0.1 s. A picture without a stamp takes the previous time plus one picture length.
        double seconds = stamp != AV_NOPTS_VALUE ? static_cast<double>(stamp) * s.VideoTimeBase - s.Origin.value_or(0)
                                                 : s.NextSeconds;
        // Containers start their clocks where they like (MPEG streams rarely
        // at zero); the movie starts with its first picture.
        if (!s.Origin) {
            // The first picture's raw time becomes the origin. If that picture has no stamp, the
            // origin is 0.
            s.Origin = seconds;
            seconds = 0;
        }
        picture.Seconds = seconds;
        // The fallback time for the next picture if it has no stamp.
        s.NextSeconds = picture.Seconds + s.FrameSeconds;
        // A fresh frame takes over the decoded data so Decoded can be reused. If this allocation
        // fails, the picture is dropped.
        picture.Frame.reset(av_frame_alloc());
        if (picture.Frame) {
            av_frame_move_ref(picture.Frame.get(), s.Decoded.get());
            s.Queue.push_back(std::move(picture));
        }
        // Needed when the picture was dropped; after a move, Decoded is already blank.
        av_frame_unref(s.Decoded.get());
    }
}

void FfmpegMovie::ReceiveAudio() {
    State& s = *state_;
    while (avcodec_receive_frame(s.Sound.get(), s.Decoded.get()) >= 0) {
        // An upper bound on output samples for this input, including what the resampler still
        // holds from earlier calls.
        const int capacity = swr_get_out_samples(s.Resampler.get(), s.Decoded->nb_samples);
        if (capacity > 0) {
            // Two floats per stereo frame. Example: a capacity of 1200 gives 2400 floats.
            s.Resampled.resize(static_cast<std::size_t>(capacity) * 2);
            auto* output = reinterpret_cast<std::uint8_t*>(s.Resampled.data());
            const int converted =
                swr_convert(s.Resampler.get(), &output, capacity,
                            const_cast<const std::uint8_t**>(s.Decoded->extended_data), s.Decoded->nb_samples);
            // converted counts frames per channel, so the span pushed holds twice that many
            // floats.
            if (converted > 0) s.Stream->Push({s.Resampled.data(), static_cast<std::size_t>(converted) * 2});
        }
        av_frame_unref(s.Decoded.get());
    }
}

// Reads until a picture later than `seconds` is queued and a quarter second of sound is buffered.
// It also stops when five seconds of sound are buffered, 32 pictures are queued, or the file ends.
// Example: at 10 s, with pictures up to 10.04 queued but only 0.1 s of sound buffered, reading
// goes on.
void FfmpegMovie::Fill(double seconds) {
    State& s = *state_;
    while (!s.EndOfFile && s.Queue.size() < MaximumQueuedPictures) {
        const bool pictureAhead = !s.Queue.empty() && s.Queue.back().Seconds > seconds;
        const bool soundAhead =
            !s.Sound || static_cast<double>(s.Stream->BufferedFrames()) >= SoundAheadSeconds * MixerRate;
        const bool soundFull =
            s.Sound && static_cast<double>(s.Stream->BufferedFrames()) >= SoundBufferSeconds * MixerRate;
        if ((pictureAhead && soundAhead) || soundFull) break;
        ReadPacket();
    }
}

void FfmpegMovie::Draw(const PixelTarget& target, const MovieRect& rect) {
    State& s = *state_;
    // Called only with a non-empty queue; the front is the picture due now.
    const AVFrame* frame = s.Queue.front().Frame.get();
    if (rect.Width <= 0 || rect.Height <= 0 || !target.Pixels) return;
    if (rect.Width > MaximumDimension || rect.Height > MaximumDimension) return;
    // Reuses the scaler while the source and target sizes and formats stay the same, and otherwise
    // replaces it. release hands the old one over so it is not freed twice.
    s.Scaler.reset(sws_getCachedContext(s.Scaler.release(), frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), rect.Width, rect.Height,
                                        AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!s.Scaler) return;
    // One 16-bit RGB565 pixel per element, with rows packed and no padding, hence the stride of
    // Width*2 bytes.
    s.Scaled.resize(static_cast<std::size_t>(rect.Width) * static_cast<std::size_t>(rect.Height));
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(s.Scaled.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {rect.Width * 2, 0, 0, 0};
    if (sws_scale(s.Scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) return;

    // Clips the scaled picture to the target. Example: rect.X = -10, Width 100 and a target width
    // of 80 give left 0 and right 80, and each row copies from column 10 of the scaled picture.
    const int left = std::max(rect.X, 0);
    const int top = std::max(rect.Y, 0);
    const int right = std::min(rect.X + rect.Width, target.Width);
    const int bottom = std::min(rect.Y + rect.Height, target.Height);
    for (int y = top; y < bottom; ++y) {
        const std::uint16_t* from =
            s.Scaled.data() + static_cast<std::size_t>(y - rect.Y) * rect.Width + (left - rect.X);
        // max keeps a rect lying right of the target from giving a negative count.
        std::copy(from, from + std::max(right - left, 0),
                  target.Pixels + static_cast<std::ptrdiff_t>(y) * target.Pitch + left);
    }
}

bool FfmpegMovie::ShowAt(double seconds, const PixelTarget& target, const MovieRect& rect) {
    if (!state_) return false;
    State& s = *state_;
    if (!s.Started) {
        s.Started = true;
        if (s.Stream) audio_->PlayStream(s.Stream);
    }
    Fill(seconds);
    // The latest picture whose time has come.
    while (s.Queue.size() >= 2 && s.Queue[1].Seconds <= seconds) s.Queue.pop_front();
    if (!s.Queue.empty()) {
        // Tracks the latest queued time for the end test below.
        s.LastSeconds = std::max(s.LastSeconds, s.Queue.back().Seconds);
        Draw(target, rect);
    }
    const bool lastShown = s.Queue.size() <= 1;
    // False only after the file is fully read, the last picture is at the front, and its picture
    // time has passed. Example: last picture at 9.96 s with 0.04 s per picture stays true until
    // seconds reaches 10.0.
    return !(s.EndOfFile && lastShown && seconds >= s.LastSeconds + s.FrameSeconds);
}

void FfmpegMovie::SetPaused(bool paused) {
    // Pauses only the sound stream; pictures follow the seconds the caller passes to ShowAt.
    if (state_ && state_->Stream) state_->Stream->SetPaused(paused);
}

void FfmpegMovie::Stop() {
    // Does nothing when no movie is open.
    if (state_ && state_->Stream) state_->Stream->Cancel();
    state_.reset();
}

}  // namespace vandrel::platform
