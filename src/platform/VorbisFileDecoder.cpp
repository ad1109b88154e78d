#include "platform/VorbisFileDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "platform/Exception.h"
#include "platform/FfmpegHandles.h"

namespace vandrel::platform {
namespace {

// Frames asked of the decoder at once; it may give fewer.
constexpr int ReadFrames = 4096;
// A damaged page reports a hole; a few in a row end the file.
constexpr int MaximumHoles = 8;

// How the library reads a file of an archive, from memory.
std::size_t ReadMemory(void* buffer, std::size_t size, std::size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<MemoryInput*>(source)->Read(buffer, size * count) / size;
}
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    return static_cast<MemoryInput*>(source)->Seek(offset, whence) ? 0 : -1;
}
long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryInput*>(source)->Position); }
constexpr ov_callbacks MemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};

class VorbisFileDecoder : public AudioFileDecoder {
public:
    VorbisFileDecoder(std::unique_ptr<OggVorbis_File> file, std::unique_ptr<MemoryInput> memory)
        : memory_(std::move(memory)), file_(std::move(file)) {
        rate_ = static_cast<int>(ov_info(file_.get(), -1)->rate);
    }
    ~VorbisFileDecoder() override { ov_clear(file_.get()); }
    VorbisFileDecoder(const VorbisFileDecoder&) = delete;
    VorbisFileDecoder& operator=(const VorbisFileDecoder&) = delete;

    [[nodiscard]] int Rate() const override { return rate_; }

    bool DecodeMore(std::vector<float>& out) override {
        for (int holes = 0; holes < MaximumHoles; ++holes) {
            float** channels = nullptr;
            int section = 0;
            const long frames = ov_read_float(file_.get(), &channels, ReadFrames, &section);
            if (frames == OV_HOLE) continue;
            if (frames <= 0) return false;
            const vorbis_info* info = ov_info(file_.get(), section);
            // A chained file may change its channels between its parts.
            const float* left = channels[0];
            const float* right = info && info->channels > 1 ? channels[1] : channels[0];
            for (long i = 0; i < frames; ++i) {
                out.push_back(left[i]);
                out.push_back(right[i]);
            }
            return true;
        }
        return false;
    }

    bool Rewind() override { return ov_pcm_seek(file_.get(), 0) == 0; }

private:
    // Read by file_ until it is cleared; null for a file of the disk.
    std::unique_ptr<MemoryInput> memory_;
    std::unique_ptr<OggVorbis_File> file_;
    int rate_ = 0;
};

}  // namespace

std::unique_ptr<AudioFileDecoder> OpenVorbisFile(const std::string& path) {
    std::unique_ptr<MemoryInput> memory;
    try {
        memory = ReadArchivedFile(path);
    } catch (const Exception&) {
        return nullptr;
    }
    auto file = std::make_unique<OggVorbis_File>();
    // Closes the file itself when it is no Vorbis file.
    const int opened = memory ? ov_open_callbacks(memory.get(), file.get(), nullptr, 0, MemoryCallbacks)
                              : ov_fopen(path.c_str(), file.get());
    if (opened != 0) return nullptr;
    const vorbis_info* info = ov_info(file.get(), -1);
    if (!info || info->rate <= 0 || info->channels < 1 || info->channels > 2) {
        ov_clear(file.get());
        return nullptr;
    }
    return std::make_unique<VorbisFileDecoder>(std::move(file), std::move(memory));
}

}  // namespace vandrel::platform
