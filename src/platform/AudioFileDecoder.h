#pragma once
// Compressed and wave audio files (MP3, Ogg Vorbis, Opus, FLAC, and wave
// files in any codec they carry) decoded piece by piece while they play.
// The container is recognised by the bytes of the file, never by its name:
// games ship MP3 data under a ".wav" name.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Mixer.h"

namespace vandrel::platform {

// Reads one file from its start and hands out interleaved stereo float at
// the file's own rate. Holds the file open while it lives.
class AudioFileDecoder {
public:
    // Null when the file cannot be opened or holds no sound we can decode.
    // Ogg Vorbis goes to the Vorbis reference decoder, which honours the
    // exact length the file gives (FFmpeg drops a few samples at the end of
    // some files, which a loop hears as a click); everything else to FFmpeg.
    [[nodiscard]] static std::unique_ptr<AudioFileDecoder> Open(const std::string& path);
    virtual ~AudioFileDecoder() = default;

    [[nodiscard]] virtual int Rate() const = 0;
    // Appends the next decoded stereo frames to `out`; false at the end of
    // the file (or at damage that ends it), with nothing appended.
    virtual bool DecodeMore(std::vector<float>& out) = 0;
    // Back to the first frame, for a loop. False if the file cannot seek.
    virtual bool Rewind() = 0;
};

// The whole file decoded at once, for sounds kept in memory; null as Open.
[[nodiscard]] std::shared_ptr<const PcmBuffer> DecodeWholeFile(const std::string& path);

// Plays a file as it decodes, once or in a loop, resampled by linear
// interpolation for its rate and tempo as a PcmSource is. At the end of a
// loop the next pass follows in the same rendered block, and the
// interpolation runs across the seam, so a loop has no gap.
class StreamingFileSource : public SampleSource {
public:
    StreamingFileSource(std::unique_ptr<AudioFileDecoder> decoder, bool loop);
    std::size_t Render(float* out, std::size_t frames) override;
    void SetTempo(int percent) override;
    [[nodiscard]] bool Looped() const override { return looped_; }

private:
    // Makes sure frame `index` of the decoded window is there; false when
    // the sound has ended for good.
    bool Fill(std::size_t index);
    void DropPlayed();

    std::unique_ptr<AudioFileDecoder> decoder_;
    bool loop_;
    bool looped_ = false;
    bool ended_ = false;
    std::vector<float> window_;        // decoded stereo frames from position 0 of the window
    std::size_t passStart_ = 0;        // window frame where the current pass began
    std::optional<std::size_t> seam_;  // window frame where the first loop began
    double position_ = 0;              // in frames of the window
    double step_ = 1;
};

}  // namespace vandrel::platform
