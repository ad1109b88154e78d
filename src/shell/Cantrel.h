#pragma once
// The audio bridge: the entry points that the game calls for music and sound
// effects, on an audio backend of the platform layer. Paths come from
// FindGameFile; an empty path plays nothing.
//
// Call order the callers keep: Create, InitMidi, InitWave when the window
// first shows; PlayMusic, then FadeInMusic, then volume, speed and balance;
// TermWave and InitWave around a movie; Release on close (again on
// destruction). Calls before Create or after Release do nothing.

#include <memory>
#include <string>

#include "platform/Audio.h"

namespace vandrel::shell {

class Cantrel {
public:
    // Owns the backend (the real output, or the headless one).
    explicit Cantrel(std::unique_ptr<platform::Audio> backend);
    ~Cantrel();
    Cantrel(const Cantrel&) = delete;
    Cantrel& operator=(const Cantrel&) = delete;

    void CantrelCreate();
    void CantrelInitMidi();
    void CantrelInitWave();
    void CantrelTermWave();
    void CantrelRelease();

    void CantrelPlayMusic(const std::string& path);
    // Fade times in milliseconds.
    void CantrelFadeInMusic(int milliseconds);
    // Volume 0..100 percent, speed in percent (100 normal), balance 0 (left)
    // to 100 (right), 50 centred. Values outside are clamped.
    void CantrelSetMusicVolume(int volume);
    void CantrelSetMusicSpeed(int speed);
    void CantrelSetMusicPanpot(int balance);
    void CantrelStopMusic();
    void CantrelFadeOutMusic(int milliseconds);
    // Non-zero while music plays.
    [[nodiscard]] int CantrelGetMusicPlaying();
    // Non-zero once the music has reached its end and started over.
    [[nodiscard]] int CantrelGetMusicLooping();

    void CantrelPlaySoundEx(const std::string& path, int volume, int speed, int balance);
    // Stops every sound effect.
    void CantrelStopSound();
    void CantrelReserveSound(const std::string& path);
    void CantrelCancelSound(const std::string& path);
    [[nodiscard]] int CantrelGetMidiTick();

    // Once per frame of the game loop; advances the headless backend.
    void FrameElapsed();

    [[nodiscard]] platform::Audio& Backend() { return *backend_; }

private:
    std::unique_ptr<platform::Audio> backend_;
    bool created_ = false;
};

}  // namespace vandrel::shell
