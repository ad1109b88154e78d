#pragma once
// Movies decoded by FFmpeg. Only the AVI and MPEG demuxers and only local
// files are allowed, so a crafted movie cannot make the player read other
// files or reach the network.

#include <memory>
#include <string>

#include "platform/Movie.h"

namespace vandrel::platform {

class FfmpegMovie final : public Movie {
public:
    explicit FfmpegMovie(Audio* audio);
    ~FfmpegMovie() override;
    FfmpegMovie(const FfmpegMovie&) = delete;
    FfmpegMovie& operator=(const FfmpegMovie&) = delete;

    bool Open(const std::string& path) override;
    [[nodiscard]] const std::string& Error() const override { return error_; }
    [[nodiscard]] int Width() const override;
    [[nodiscard]] int Height() const override;
    bool ShowAt(double seconds, const PixelTarget& target, const MovieRect& rect) override;
    void SetPaused(bool paused) override;
    void Stop() override;

private:
    struct State;

    bool Fail(const std::string& what, int code);
    void Fill(double seconds);
    bool ReadPacket();
    void ReceiveVideo();
    void ReceiveAudio();
    void Draw(const PixelTarget& target, const MovieRect& rect);

    Audio* audio_;
    std::unique_ptr<State> state_;
    std::string error_;
};

}  // namespace vandrel::platform
