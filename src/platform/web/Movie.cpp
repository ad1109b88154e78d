#include "platform/Movie.h"

namespace vandrel::platform {
namespace {

// No movie decoder is built for the browser yet; a game that plays a movie
// gets the error a movie that cannot be opened gives.
class UnavailableMovie final : public Movie {
public:
    bool Open(const std::string& /*path*/) override { return false; }
    [[nodiscard]] const std::string& Error() const override { return error_; }
    [[nodiscard]] int Width() const override { return 0; }
    [[nodiscard]] int Height() const override { return 0; }
    bool ShowAt(double /*seconds*/, const PixelTarget& /*target*/, const MovieRect& /*rect*/) override { return false; }
    void SetPaused(bool /*paused*/) override {}
    void Stop() override {}

private:
    std::string error_ = "movies do not play in the browser yet";
};

}  // namespace

std::unique_ptr<Movie> CreateMovie(Audio* /*audio*/) { return std::make_unique<UnavailableMovie>(); }

}  // namespace vandrel::platform
