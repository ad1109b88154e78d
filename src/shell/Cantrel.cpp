/*
 * Forwards each audio call to the owned backend, but only between CantrelCreate and
 * CantrelRelease, which flip created_; the other calls check that flag first. Volumes, speeds,
 * balances and fade times are clamped before they reach the backend, and an empty path is dropped
 * or, for music, turned into a stop.
 */
#include "shell/Cantrel.h"

#include <algorithm>

namespace vandrel::shell {
namespace {

// Example: a volume of 130 reaches the backend as 100, and -5 reaches it as 0.
int Volume(int value) { return std::clamp(value, 0, 100); }
// Below a tenth the data makes no sense and the resampler would stall.
int Speed(int value) { return std::clamp(value, 10, 1000); }
int Balance(int value) { return std::clamp(value, 0, 100); }
// A negative fade time becomes 0 ms.
int Milliseconds(int value) { return std::max(value, 0); }

}  // namespace

Cantrel::Cantrel(std::unique_ptr<platform::Audio> backend) : backend_(std::move(backend)) {}

// Releasing here closes the backend even when the caller never called CantrelRelease; after an
// earlier release it does nothing, since created_ is already false.
Cantrel::~Cantrel() { CantrelRelease(); }

void Cantrel::CantrelCreate() {
    if (created_) return;
    backend_->Open();
    created_ = true;
}

// MIDI and wave output come up with the backend; these only keep the order.
void Cantrel::CantrelInitMidi() {}

void Cantrel::CantrelInitWave() {
    if (created_) backend_->SetWaveEnabled(true);
}

void Cantrel::CantrelTermWave() {
    if (created_) backend_->SetWaveEnabled(false);
}

void Cantrel::CantrelRelease() {
    if (!created_) return;
    backend_->Close();
    created_ = false;
}

void Cantrel::CantrelPlayMusic(const std::string& path) {
    if (!created_) return;
    // An empty path stops the current music instead of leaving it playing.
    if (path.empty()) {
        backend_->StopMusic();
        return;
    }
    backend_->PlayMusic(path);
}

void Cantrel::CantrelFadeInMusic(int milliseconds) {
    if (created_) backend_->FadeInMusic(Milliseconds(milliseconds));
}

void Cantrel::CantrelSetMusicVolume(int volume) {
    if (created_) backend_->SetMusicVolume(Volume(volume));
}

void Cantrel::CantrelSetMusicSpeed(int speed) {
    if (created_) backend_->SetMusicTempo(Speed(speed));
}

void Cantrel::CantrelSetMusicPanpot(int balance) {
    if (created_) backend_->SetMusicBalance(Balance(balance));
}

void Cantrel::CantrelStopMusic() {
    if (created_) backend_->StopMusic();
}

void Cantrel::CantrelFadeOutMusic(int milliseconds) {
    if (created_) backend_->FadeOutMusic(Milliseconds(milliseconds));
}

// Reports 0 before Create rather than asking a closed backend.
int Cantrel::CantrelGetMusicPlaying() { return created_ && backend_->MusicPlaying() ? 1 : 0; }

int Cantrel::CantrelGetMusicLooping() { return created_ && backend_->MusicLooped() ? 1 : 0; }

void Cantrel::CantrelPlaySoundEx(const std::string& path, int volume, int speed, int balance) {
    if (created_ && !path.empty()) backend_->PlaySound(path, Volume(volume), Speed(speed), Balance(balance));
}

void Cantrel::CantrelStopSound() {
    if (created_) backend_->StopSounds();
}

void Cantrel::CantrelReserveSound(const std::string& path) {
    if (created_ && !path.empty()) backend_->ReserveSound(path);
}

void Cantrel::CantrelCancelSound(const std::string& path) {
    if (created_ && !path.empty()) backend_->CancelSound(path);
}

int Cantrel::CantrelGetMidiTick() { return created_ ? backend_->MidiTick() : 0; }

// Not gated by created_: the backend advances every frame, created or not.
void Cantrel::FrameElapsed() { backend_->FrameElapsed(); }

}  // namespace vandrel::shell
