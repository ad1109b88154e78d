#pragma once
// Movie playback into a rectangle of an RGB565 picture, with the sound
// through the audio output. The caller owns the loop: it asks for the
// picture due at each moment and decides when the user has aborted.

#include <cstdint>
#include <memory>
#include <string>

namespace vandrel::platform {

class Audio;

// Pixels the movie draws into; rows are `Pitch` pixels apart.
struct PixelTarget {
    std::uint16_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Pitch = 0;
};

// Where the movie goes, in target pixels; the picture is scaled to it and
// clipped to the target.
struct MovieRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

class Movie {
public:
    virtual ~Movie() = default;

    // Opens a movie file ("avi" or "mpg"). On failure returns false and
    // Error() says why; nothing else is read.
    virtual bool Open(const std::string& path) = 0;
    [[nodiscard]] virtual const std::string& Error() const = 0;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;

    // Draws the picture due `seconds` after the start and keeps the sound
    // fed; the sound starts with the first call. Returns false once the
    // movie has ended.
    virtual bool ShowAt(double seconds, const PixelTarget& target, const MovieRect& rect) = 0;

    // Holds the sound where it is (the picture holds by itself while ShowAt
    // is not called with later times) and lets it go on again.
    virtual void SetPaused(bool paused) = 0;

    // Ends playback at once, sound included. Also done by the destructor.
    virtual void Stop() = 0;
};

// A movie player on FFmpeg. `audio` may be null: the movie then plays
// without sound. The audio output must outlive the movie.
[[nodiscard]] std::unique_ptr<Movie> CreateMovie(Audio* audio);

}  // namespace vandrel::platform
