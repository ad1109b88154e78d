/*
 * Opens a container for FFmpeg from one of two sources. A file on disk is opened by name. An
 * archive entry is read whole into a MemoryInput and served through custom read and seek
 * callbacks. OpenInputFile tries the archive first and builds an AVIOContext over those bytes when
 * there is one. It then hands that context, or a "file:" URL, to avformat_open_input with the
 * protocol and demuxer whitelists set. The returned InputFile owns the bytes, the I/O context and
 * the format context, and the bytes must outlive the format context that reads them.
 */
#include "platform/FfmpegHandles.h"

#include <algorithm>
#include <cstdio>

#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::platform {
namespace {

constexpr int kIoBufferSize = 1 << 16;

int ReadMemory(void* opaque, std::uint8_t* buffer, int size) {
    const std::size_t count =
        static_cast<MemoryInput*>(opaque)->Read(buffer, static_cast<std::size_t>(std::max(size, 0)));
    // FFmpeg expects AVERROR_EOF, not 0, at the end of input. A request of zero or negative size
    // also reports end of file, because the count comes out 0.
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    // AVSEEK_SIZE asks for the total length rather than a move. AVSEEK_FORCE is only a hint, so it
    // is stripped to leave a plain SEEK_SET, SEEK_CUR or SEEK_END.
    if (whence & AVSEEK_SIZE) return static_cast<std::int64_t>(input.Bytes.size());
    if (!input.Seek(offset, whence & ~AVSEEK_FORCE)) return AVERROR(EINVAL);
    return static_cast<std::int64_t>(input.Position);
}

// Sets up a context reading `memory`; null when out of memory.
FormatPtr MemoryContext(MemoryInput& memory, IoPtr& io) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr) return nullptr;
    // Write flag 0 and no write callback make the context read-only. From here on the context
    // holds the buffer, and IoCloser frees it.
    io.reset(avio_alloc_context(buffer, kIoBufferSize, 0, &memory, ReadMemory, nullptr, SeekMemory));
    if (!io) {
        av_free(buffer);
        return nullptr;
    }
    FormatPtr format(avformat_alloc_context());
    // On this failure io stays set, and the caller's InputFile frees it.
    if (!format) return nullptr;
    format->pb = io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return format;
}

}  // namespace

std::size_t MemoryInput::Read(void* buffer, std::size_t size) {
    // Seek keeps Position at or below Bytes.size(), so the subtraction cannot wrap. At the end the
    // count is 0.
    const std::size_t count = std::min(size, Bytes.size() - Position);
    std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(Position), count, static_cast<std::uint8_t*>(buffer));
    Position += count;
    return count;
}

bool MemoryInput::Seek(std::int64_t offset, int whence) {
    const auto size = static_cast<std::int64_t>(Bytes.size());
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<std::int64_t>(Position);
    if (whence == SEEK_END) target += size;
    // Example with 10 bytes: SEEK_CUR -4 from position 3 gives -1 and is refused. A target of
    // exactly 10 is allowed and then reads nothing.
    if (target < 0 || target > size) return false;
    Position = static_cast<std::size_t>(target);
    return true;
}

void IoCloser::operator()(AVIOContext* context) const {
    // avio_context_free does not free the I/O buffer, so the context's current buffer is freed
    // first.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

std::unique_ptr<MemoryInput> ReadArchivedFile(const std::string& path) {
    if (!LocateInArchive(path)) return nullptr;
    return std::make_unique<MemoryInput>(MemoryInput{ReadWholeFile(path)});
}

InputFile OpenInputFile(const std::string& path, const char* formats, int& error) {
    InputFile input;
    AVFormatContext* format = nullptr;
    try {
        input.Memory = ReadArchivedFile(path);
    } catch (const Exception&) {
        error = AVERROR(EIO);
        return input;
    }
    if (input.Memory) {
        FormatPtr context = MemoryContext(*input.Memory, input.Io);
        if (!context) {
            error = AVERROR(ENOMEM);
            return input;
        }
        // Ownership passes to avformat_open_input, which frees the context on failure.
        format = context.release();
    }
    AVDictionary* options = nullptr;
    // Only local files may be opened, and only the listed demuxers may probe the data.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", formats, 0);
    // The explicit "file:" keeps a name with a colon from being read as
    // another protocol. On failure FFmpeg frees the context it was given.
    const std::string url = input.Memory ? std::string() : "file:" + path;
    // With custom I/O the URL is empty; the whitelists still apply.
    error = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    // On failure avformat_open_input has already freed the context and set format to null, so
    // Format is taken only on success.
    if (error >= 0) input.Format.reset(format);
    return input;
}

}  // namespace vandrel::platform
