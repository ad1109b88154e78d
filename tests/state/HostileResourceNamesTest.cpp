// Names of resources come from game and save files, which may be hostile.
// Every loader opens only what the resolver found inside the game folder:
// names that climb out, symbolic links that lead out, and special files get
// the missing-file error (images) or play nothing (music and sounds), and
// nothing outside is opened or waited on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "state/SystemStateFixture.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;

std::string ValidBmp() {
    OrvaleImage image;
    image.Width = 192;
    image.Height = 192;
    image.Pixels.assign(192 * 192, 1);
    const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
    return {bytes.begin(), bytes.end()};
}

class HostileResourceNamesTest : public testing::SystemStateFixture {
protected:
    HostileResourceNamesTest() {
        // A valid picture and sound outside the game folder: opening one of
        // them would load without an error and fail the test.
        outside_.Write("outside.png", ValidBmp());
        outside_.Write("outside.wav", "RIFF....WAVE");
        for (const char* folder : {"System", "FaceSet", "Music", "Sound"}) {
            const fs::path inside = game_.Path() / folder;
            fs::create_directories(inside);
            fs::create_symlink(outside_.Path() / "outside.png", inside / "link.png");
            fs::create_symlink(outside_.Path() / "outside.wav", inside / "link.wav");
            // Opening a FIFO for reading waits for a writer, for ever.
            EXPECT_EQ(mkfifo((inside / "trap.png").c_str(), 0600), 0);
            EXPECT_EQ(mkfifo((inside / "trap.wav").c_str(), 0600), 0);
            fs::create_directories(inside / "folder.png");
        }
        // Where the file system has no FIFOs (the web's), mkfifo makes an
        // empty file, which is an ordinary picture or sound to open.
        haveFifos_ = fs::is_fifo(game_.Path() / "System" / "trap.png");
        StartSystem();
        audio_->ClearCalls();
    }

    // Climbing out by "..", as an absolute name, through a link (named with
    // and without its extension), a FIFO, and a folder with an image's name.
    [[nodiscard]] std::vector<std::string> HostileNames(const std::string& extension) const {
        std::vector<std::string> names = {"../../outside",  "../../outside." + extension, "/tmp/outside",
                                          "link",           "link." + extension,          "folder",
                                          "..\\..\\outside"};
        if (haveFifos_) names.insert(names.end(), {"trap", "trap." + extension});
        return names;
    }

    testing::TempFolder outside_;
    bool haveFifos_ = false;
};

TEST_F(HostileResourceNamesTest, ImagesRaiseTheMissingFileErrorNamingTheFileAsWritten) {
    const struct {
        const char* loader;
        const char* folder;
        std::function<void(TLcfgSystem&, const shell::GameFiles&, const std::string&)> load;
    } loaders[] = {
        {"window skin", "System",
         [](TLcfgSystem& s, const shell::GameFiles& files, const std::string& name) {
             s.SystemGraphic.LoadSkin(name, files);
         }},
        {"face", "FaceSet",
         [](TLcfgSystem& s, const shell::GameFiles&, const std::string& name) {
             s.FaceName = name;
             s.FaceIndex = 0;
             s.LoadFace();
         }},
    };
    for (const auto& loader : loaders) {
        for (const std::string& name : HostileNames("png")) {
            SCOPED_TRACE(std::string(loader.loader) + " named " + name);
            try {
                loader.load(*system_, *files_, name);
                ADD_FAILURE() << "loaded";
            } catch (const EFileError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Cannot open file \"" + std::string(loader.folder) + "/" + name + "\": No such file");
            }
        }
    }
}

TEST_F(HostileResourceNamesTest, MusicAndSoundsPlayNothing) {
    for (const std::string& name : HostileNames("wav")) {
        SCOPED_TRACE(name);
        TLcfMusic music;
        music.FileName = name;
        system_->PlayMusic(music, true);
        TLcfSound sound;
        sound.FileName = name;
        system_->PlaySound(sound);
        for (const std::string& call : audio_->Calls()) {
            EXPECT_EQ(call.find("outside"), std::string::npos) << call;
            EXPECT_EQ(call.find("link"), std::string::npos) << call;
            EXPECT_EQ(call.find("trap"), std::string::npos) << call;
        }
        audio_->ClearCalls();
    }
}

}  // namespace
}  // namespace vandrel
