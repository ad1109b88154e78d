#include "app/player/MoviePlayback.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/Exception.h"
#include "platform/InputDevice.h"

namespace vandrel::player {
namespace {

// The most movie time one frame wait may account for: a stalled program
// lets the movie catch up this far. Time with the window inactive does not
// count at all.
constexpr std::int64_t kLongestStepMs = 250;

// Watches the events of the frame waits while a movie plays: what aborts
// it, and the window losing and regaining the focus.
class MovieWatch final : public platform::EventListener {
public:
    MovieWatch(TOrvaleDraw& draw, platform::Movie& movie, const OwnEventFilter& ownEvent)
        : draw_(draw), movie_(movie), ownEvent_(ownEvent) {
        draw_.AddEventListener(*this);
    }
    ~MovieWatch() override { draw_.RemoveEventListener(*this); }
    MovieWatch(const MovieWatch&) = delete;
    MovieWatch& operator=(const MovieWatch&) = delete;

    void OnEvent(const platform::Event& event) override {
        using platform::EventType;
        using platform::Key;
        if (ownEvent_ && ownEvent_(event)) return;
        switch (event.Type) {
            case EventType::KeyDown:
                if (event.KeyCode == Key::LAlt || event.KeyCode == Key::RAlt) {
                    altHeld_ = true;
                } else if (!event.Repeat && !DisplayKey(event.KeyCode)) {
                    aborted_ = true;
                }
                break;
            case EventType::KeyUp:
                if (event.KeyCode == Key::LAlt || event.KeyCode == Key::RAlt) altHeld_ = false;
                break;
            case EventType::MouseButtonDown:
            case EventType::PadButtonDown: aborted_ = true; break;
            case EventType::FocusLost:
                altHeld_ = false;
                away_ = true;
                movie_.SetPaused(true);
                break;
            case EventType::FocusGained:
                away_ = true;
                movie_.SetPaused(false);
                break;
            default: break;
        }
    }

    [[nodiscard]] bool Aborted() const { return aborted_; }
    // The window lost or regained the focus since the last call: the frame
    // wait may have blocked for any time.
    [[nodiscard]] bool TakeAway() { return std::exchange(away_, false); }

private:
    // The display's own keys (screen mode, zoom, reset) do their work and
    // leave the movie playing.
    [[nodiscard]] bool DisplayKey(platform::Key key) const {
        using platform::Key;
        return key == Key::F4 || key == Key::F5 || key == Key::F12 ||
               (altHeld_ && (key == Key::Return || key == Key::KpEnter));
    }

    TOrvaleDraw& draw_;
    platform::Movie& movie_;
    const OwnEventFilter& ownEvent_;
    bool aborted_ = false;
    bool altHeld_ = false;
    bool away_ = false;
};

}  // namespace

void PlayMovieBlocking(TOrvaleDraw& draw, platform::Movie& movie, const std::string& path, const OrvaleRect& boardRect,
                       const OwnEventFilter& ownEvent) {
    if (!movie.Open(path)) {
        throw Exception("Movie Error(" + movie.Error() + ")");
    }
    struct StopAtEnd {
        platform::Movie& movie;
        ~StopAtEnd() { movie.Stop(); }
    } stopAtEnd{movie};
    MovieWatch watch(draw, movie, ownEvent);
    const platform::MovieRect rect{boardRect.Left, boardRect.Top, boardRect.Width(), boardRect.Height()};
    double seconds = 0;
    for (;;) {
        TOrvaleBoard* screen = draw.ScreenBoard();
        if (screen == nullptr) return;  // the window is closing
        const platform::PixelTarget target{screen->Pixels(), screen->Width(), screen->Height(), screen->Pitch()};
        if (!movie.ShowAt(seconds, target, rect)) return;
        draw.Present();
        const std::int64_t before = draw.ElapsedTime();
        draw.WaitFrame();
        if (watch.Aborted()) return;
        const std::int64_t elapsed = draw.ElapsedTime() - before;
        seconds += (watch.TakeAway() ? draw.MsPerFrame()
                                     : static_cast<double>(std::clamp<std::int64_t>(elapsed, 0, kLongestStepMs))) /
                   1000;
    }
}

void InstallMoviePlayer(TOrvaleDraw& draw, MovieFactory factory, OwnEventFilter ownEvent) {
    draw.MoviePlayer = [&draw, factory = std::move(factory),
                        ownEvent = std::move(ownEvent)](const std::string& path, const OrvaleRect& boardRect) {
        const std::unique_ptr<platform::Movie> movie = factory();
        PlayMovieBlocking(draw, *movie, path, boardRect, ownEvent);
    };
}

}  // namespace vandrel::player
