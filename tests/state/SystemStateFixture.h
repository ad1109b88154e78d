#pragma once
// The system state of a game on a small folder, built fresh for each test:
// a game folder and a user folder, a database, the headless audio bridge and
// the fonts. Write files and fill the database first, then StartSystem.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "data/DataBaseObj.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"
#include "resources/FakeGlyphs.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "state/LGD_System.h"

namespace vandrel::testing {

class SystemStateFixture : public ::testing::Test {
protected:
    // Creates the files, the started audio bridge and the system state from
    // the folder and the database as they are now.
    void StartSystem() {
        files_ = std::make_unique<shell::GameFiles>(game_.Path().string(), std::nullopt,
                                                    shell::UserFolders{user_ / "config", user_ / "data"});
        auto backend = std::make_unique<platform::HeadlessAudio>();
        audio_ = backend.get();
        cantrel_ = std::make_unique<shell::Cantrel>(std::move(backend));
        cantrel_->CantrelCreate();
        system_ = std::make_unique<TLcfgSystem>(database_, *cantrel_, *files_, glyphs_);
    }

    TempFolder game_;
    TempFolder user_;
    FakeGlyphs glyphs_;
    TLcfGameDatabase database_;
    std::unique_ptr<shell::GameFiles> files_;
    platform::HeadlessAudio* audio_ = nullptr;
    std::unique_ptr<shell::Cantrel> cantrel_;
    std::unique_ptr<TLcfgSystem> system_;
};

}  // namespace vandrel::testing
