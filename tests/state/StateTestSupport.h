#pragma once
// What the map-state tests share: a game folder with a resolver, and 8-bit
// images written into it whose pixels and colours the tests can predict.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvale/OrvaleImage.h"
#include "platform/TestHelpers.h"
#include "shell/GameFolder.h"

namespace vandrel::testing {

// Palette index c shows red c mod 32 and green c div 32 (in RGB565 units),
// so a board pixel names the index drawn on it.
constexpr std::uint16_t IndexColor(int c) { return static_cast<std::uint16_t>(((c % 32) << 11) | ((c / 32) << 5)); }

class GameFolderFixture {
public:
    GameFolderFixture()
        : files_(std::make_unique<shell::GameFiles>(game_.Path().string(), std::nullopt,
                                                    shell::UserFolders{user_ / "config", user_ / "data"})) {}

    [[nodiscard]] const shell::GameFiles& Files() const { return *files_; }
    [[nodiscard]] const TempFolder& Game() const { return game_; }
    // Notices about resources done without go to `stream` instead of stderr.
    void CaptureNotices(std::ostream& stream) { files_->SetNoticeStream(stream); }

    // A BMP of width x height whose pixel (x, y) has index `index(x, y)`,
    // with the IndexColor palette.
    void WriteImage(const std::string& relative, int width, int height,
                    const std::function<std::uint8_t(int, int)>& index) const {
        OrvaleImage image;
        image.Width = width;
        image.Height = height;
        image.Pixels.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.Row(y)[x] = index(x, y);
        }
        for (int c = 0; c < 256; ++c) {
            image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>((c % 32) << 3),
                                                          static_cast<std::uint8_t>((c / 32) << 2), 0, 0};
        }
        const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
        game_.Write(relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    TempFolder game_;
    TempFolder user_;
    std::unique_ptr<shell::GameFiles> files_;
};

}  // namespace vandrel::testing
