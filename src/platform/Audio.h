#pragma once
// Music and sound effects. The game's units pass through unchanged:
// volume in percent (0 to 100, on a perceptual curve), tempo in percent
// (100 normal; above it faster, and higher for wave data), balance from 0
// (left) over 50 (centre) to 100 (right), times in milliseconds.
//
// Files are named by full path. A missing, unreadable or malformed file
// plays nothing; no call raises.

#include <memory>
#include <string>

#include "platform/AudioStream.h"

namespace vandrel::platform {

class Audio {
public:
    virtual ~Audio() = default;

    // Opens the output. Without an audio device the backend stays silent and
    // says so once on stderr. Close stops everything; both may be repeated.
    virtual void Open() = 0;
    virtual void Close() = 0;

    // The sound font for MIDI music, by path; empty for the system's
    // General MIDI font, which also stands in when this one cannot be
    // loaded. MIDI music that plays starts again from its beginning in the
    // new font; other music plays on.
    virtual void SetSoundFont(const std::string& path) = 0;

    // Wave output can be suspended (around a movie): every wave sound and
    // wave music stops, and wave plays are ignored until it resumes.
    virtual void SetWaveEnabled(bool enabled) = 0;

    // One music voice, looping at its end. PlayMusic replaces what played;
    // FadeInMusic starts the new music from silence.
    virtual void PlayMusic(const std::string& path) = 0;
    virtual void FadeInMusic(int milliseconds) = 0;
    virtual void SetMusicVolume(int percent) = 0;
    virtual void SetMusicTempo(int percent) = 0;
    virtual void SetMusicBalance(int balance) = 0;
    virtual void StopMusic() = 0;
    // Fades to silence, then stops.
    virtual void FadeOutMusic(int milliseconds) = 0;
    [[nodiscard]] virtual bool MusicPlaying() = 0;
    // True once the current music has reached its end and started over.
    [[nodiscard]] virtual bool MusicLooped() = 0;
    // Position of MIDI music in ticks of its file; 0 for other music.
    [[nodiscard]] virtual int MidiTick() = 0;

    // Sound effects play once each, several at a time.
    virtual void PlaySound(const std::string& path, int volume, int tempo, int balance) = 0;
    virtual void StopSounds() = 0;
    // A reserved sound stays decoded in memory until cancelled.
    virtual void ReserveSound(const std::string& path) = 0;
    virtual void CancelSound(const std::string& path) = 0;

    // The player's own volumes over everything the game asks for: music
    // (and a movie's sound) and sound effects, in percent on the same curve
    // as the game's volumes. Heard at once; kept across Open and Close.
    virtual void SetPlayerVolumes(int musicPercent, int soundPercent) = 0;

    // Plays sound that arrives while it plays (a movie's), at full volume,
    // until the stream ends.
    virtual void PlayStream(std::shared_ptr<AudioStream> stream) = 0;

    // Writes everything played from now on into a wave file (stereo,
    // 16-bit, MixerRate) that is complete once the output is destroyed.
    // Only the headless output records, since only its sound follows the
    // frames; the real one raises Exception. Raises EFileError when the
    // file cannot be created.
    virtual void RecordTo(const std::string& path) = 0;

    // Called once per frame of the game loop. The real output runs on its
    // own clock and ignores it; the headless output renders one frame of
    // sound here, so playback advances exactly with frames.
    virtual void FrameElapsed() = 0;
};

}  // namespace vandrel::platform
