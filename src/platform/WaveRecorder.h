#pragma once
// Writes what the mixer plays into a wave file: stereo, 16-bit, MixerRate.
// The sizes in the header are written when the recorder closes, so a
// recording is complete once its owner has gone.

#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace vandrel::platform {

class WaveRecorder {
public:
    // Raises EFileError when the file cannot be created.
    explicit WaveRecorder(const std::string& path);
    ~WaveRecorder();
    WaveRecorder(const WaveRecorder&) = delete;
    WaveRecorder& operator=(const WaveRecorder&) = delete;

    // Interleaved stereo float, clipped to -1..1.
    void Append(std::span<const float> stereo);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void WriteHeader();

    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace vandrel::platform
