/*
 * Tests the game-wide system state object against a recording headless audio backend: the music
 * and sound calls it sends and their order, switch and variable arrays bounded by an id ceiling,
 * save and load round trips including counts that claim more data than exists, overrides that fall
 * back to database values, paired reserve and cancel of menu sound files, and face and system
 * graphic loading. The fixture writes the sound, music, face and skin files into a test game
 * folder and names four system sounds and the title music in the database. It then starts the
 * system and clears the recorded calls, so each test sees only its own audio traffic.
 */
#include "state/LGD_System.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/DataBaseObj.h"
#include "orvale/OrvaleImage.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"
#include "resources/FakeGlyphs.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "state/SystemStateFixture.h"

namespace vandrel {
namespace {

using Calls = std::vector<std::string>;

// Records are not copyable; these build one on the heap.
std::unique_ptr<TLcfMusic> MusicOf(const std::string& name, int fadeIn = 0, int volume = 100, int tempo = 100,
                                   int balance = 50) {
    // The defaults give a plain record: no fade, volume 100, tempo 100 and balance 50. The music
    // test expects exactly these values (FadeInMusic 0, SetMusicVolume 100, SetMusicTempo 100,
    // SetMusicBalance 50) for records built from a name alone.
    auto music = std::make_unique<TLcfMusic>();
    music->FileName = name;
    music->FadeIn = fadeIn;
    music->Volume = volume;
    music->Tempo = tempo;
    music->Balance = balance;
    return music;
}

std::unique_ptr<TLcfSound> SoundOf(const std::string& name, int volume = 100) {
    auto sound = std::make_unique<TLcfSound>();
    sound->FileName = name;
    sound->Volume = volume;
    return sound;
}

// A 192 x 192 face set whose face n is filled with palette index n + 1.
std::string FaceSetBmp() {
    OrvaleImage image;
    image.Width = 192;
    image.Height = 192;
    image.Pixels.resize(192 * 192);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 192; ++x) {
            // The left half of each face is a little darker, to see mirroring.
            const int face = (y / 48) * 4 + x / 48;
            // Each pixel holds face + 1, plus 100 in the left 24 columns of its 48-wide face. For
            // x = 10, y = 60: face = 1 * 4 + 0 = 4 and 10 < 24, so the pixel is 105; at x = 30 it
            // is 5.
            image.Pixels[static_cast<std::size_t>(y * 192 + x)] =
                static_cast<std::uint8_t>(face + 1 + (x % 48 < 24 ? 100 : 0));
        }
    }
    // Every used index gets its own palette entry, whose first channel equals the index, so no two
    // values share a colour.
    for (int i = 0; i < 256; ++i) image.Palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0, 0, 0};
    // The BMP bytes come back as a string, the form game_.Write takes for file contents.
    const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
    return {bytes.begin(), bytes.end()};
}

class SystemStateTest : public testing::SystemStateFixture {
protected:
    // Files, database names and the erase transition must all be in place before StartSystem,
    // because the system resolves and reads them from then on.
    SystemStateTest() {
        // Empty files at these paths let sound and music names resolve to full paths. The expected
        // calls build the same paths with Path().
        for (const char* file : {"Sound/cursor.wav", "Sound/decide.wav", "Sound/cancel.wav", "Sound/buzzer.wav",
                                 "Sound/other.wav", "Music/title.mid", "Music/battle.mid"}) {
            game_.Write(file);
        }
        game_.Write("FaceSet/faces.bmp", FaceSetBmp());
        // Database system sounds 0 to 3 become the cursor, decision, cancel and buzzer sounds that
        // the reserve test expects to be held.
        TLcfSystem& system = database_.System();
        system.SystemSound(0).FileName = "cursor";
        system.SystemSound(1).FileName = "decide";
        system.SystemSound(2).FileName = "cancel";
        system.SystemSound(3).FileName = "buzzer";
        system.SystemMusic(0).FileName = "title";
        // Later tests compare against this value. A save that never set the erase transition reads
        // back 3, and setting 3 again clears the override.
        system.TeleportEraseTransition = 3;
        StartSystem();
        // Calls made while starting are dropped, so expectations count only what each test does.
        audio_->ClearCalls();
    }

    // Joins the relative path onto the test game folder, giving the exact path text that the audio
    // calls record.
    [[nodiscard]] std::string Path(const std::string& relative) const { return game_ / relative; }

    // The paths the audio library holds reserved after the calls so far;
    // fails the test on a cancel without a reserve or a second reserve.
    [[nodiscard]] std::map<std::string, int> Reserved() const {
        std::map<std::string, int> reserved;
        for (const std::string& call : audio_->Calls()) {
            if (call.starts_with("ReserveSound ")) {
                // 13 is the length of "ReserveSound " with its trailing space, so the rest of the
                // call is the path.
                const std::string path = call.substr(13);
                // reserved[path] inserts 0 for an unseen path, so the check passes only on the
                // first reserve of a path that is not held.
                EXPECT_EQ(reserved[path], 0) << "reserved twice: " << path;
                ++reserved[path];
            } else if (call.starts_with("CancelSound ")) {
                // 12 is the length of "CancelSound " with its space.
                const std::string path = call.substr(12);
                EXPECT_EQ(reserved[path], 1) << "cancelled without reserve: " << path;
                // Erasing rather than decrementing leaves only paths still held, each with count
                // 1. The result can therefore be compared directly with a map of live
                // reservations.
                reserved.erase(path);
            }
        }
        return reserved;
    }
};

TEST_F(SystemStateTest, MusicCallsKeepTheOrderTheAudioLibraryExpects) {
    const std::string title = Path("Music/title.mid");
    const std::string battle = Path("Music/battle.mid");
    // Fade 500, volume 80, tempo 90 and balance 40 are all distinct, so each shows up under its
    // own setter in the expected calls.
    const auto titleMusicRecord = MusicOf("title", 500, 80, 90, 40);
    const TLcfMusic& titleMusic = *titleMusicRecord;
    // The rows run in order on one shared system. Each depends on what the rows before it left
    // current, for example whether the music was faded out or which file is playing.
    const struct {
        const char* name;
        std::function<void(TLcfgSystem&)> act;
        Calls expected;
    } cases[] = {
        {"first play starts the file, fades in, then volume, speed, balance",
         [&](TLcfgSystem& s) { s.PlayMusic(titleMusic, false); },
         {"PlayMusic " + title, "FadeInMusic 500", "SetMusicVolume 80", "SetMusicTempo 90", "SetMusicBalance 40"}},
        {"the same music again only sets volume, speed and balance",
         [&](TLcfgSystem& s) { s.PlayMusic(*MusicOf("title", 0, 60, 100, 50), false); },
         {"SetMusicVolume 60", "SetMusicTempo 100", "SetMusicBalance 50"}},
        {"forced, it starts again",
         [&](TLcfgSystem& s) { s.PlayMusic(titleMusic, true); },
         {"PlayMusic " + title, "FadeInMusic 500", "SetMusicVolume 80", "SetMusicTempo 90", "SetMusicBalance 40"}},
        {"fading out", [&](TLcfgSystem& s) { s.FadeOutMusic(800); }, {"FadeOutMusic 800"}},
        {"a second fade-out does nothing", [&](TLcfgSystem& s) { s.FadeOutMusic(800); }, {}},
        {"after a fade-out the same music starts again",
         [&](TLcfgSystem& s) { s.PlayMusic(titleMusic, false); },
         {"PlayMusic " + title, "FadeInMusic 500", "SetMusicVolume 80", "SetMusicTempo 90", "SetMusicBalance 40"}},
        {"other music starts",
         [&](TLcfgSystem& s) { s.PlayMusic(*MusicOf("battle"), false); },
         {"PlayMusic " + battle, "FadeInMusic 0", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"}},
        {"(OFF) stops instead of starting",
         [&](TLcfgSystem& s) { s.PlayMusic(*MusicOf("(OFF)"), false); },
         {"StopMusic", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"}},
        {"stop", [&](TLcfgSystem& s) { s.StopMusic(); }, {"StopMusic"}},
        {"a sound plays with its volume, tempo and balance",
         [&](TLcfgSystem& s) { s.PlaySound(*SoundOf("other", 70)); },
         {"PlaySound " + Path("Sound/other.wav") + " 70 100 50"}},
        {"an (OFF) sound plays nothing", [&](TLcfgSystem& s) { s.PlaySound(*SoundOf("(OFF)")); }, {}},
        {"the effective system music",
         [&](TLcfgSystem& s) { s.PlaySystemMusic(TLcfSystemMusicKind::Title); },
         {"PlayMusic " + title, "FadeInMusic 0", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"}},
    };
    int timingResets = 0;
    // The hook is counted across all rows. Seven rows go through PlayMusic or PlaySystemMusic,
    // including the same-music and (OFF) rows that issue no audio PlayMusic. The fade, stop and
    // sound rows do not, so the hook fires once for each play request.
    system_->OnMusicStarted = [&] { ++timingResets; };
    for (const auto& c : cases) {
        audio_->ClearCalls();
        c.act(*system_);
        EXPECT_EQ(audio_->Calls(), c.expected) << c.name;
    }
    EXPECT_EQ(timingResets, 7) << "every play restarts the frame timing";
    // The last row played the Title system music, which leaves CurrentMusic named title.
    EXPECT_EQ(system_->CurrentMusic.FileName, "title");
}

TEST_F(SystemStateTest, TheLoadScreenReplaysTheCurrentMusic) {
    system_->PlayMusic(*MusicOf("title", 300), false);
    // The stored CurrentMusic is edited and then passed back by reference with force set. The
    // audio calls must use the fade of 0 from the record given, and the name must survive, even
    // though the argument is the system's own field.
    system_->CurrentMusic.FadeIn = 0;
    audio_->ClearCalls();
    system_->PlayMusic(system_->CurrentMusic, true);
    EXPECT_EQ(audio_->Calls()[0], "PlayMusic " + Path("Music/title.mid"));
    EXPECT_EQ(audio_->Calls()[1], "FadeInMusic 0");
    EXPECT_EQ(system_->CurrentMusic.FileName, "title");
}

TEST_F(SystemStateTest, SwitchesAndVariablesGrowOnlyUpToTheCeiling) {
    const int ceiling = system_->SwitchIdCeiling();
    EXPECT_GE(ceiling, 5000);
    // Setting switch 500 while the count is 100 grows the count to exactly 500. The switches 101
    // to 499 created by that growth read false.
    system_->SetSwitchCount(100);
    system_->SetSwitch(500, true);
    EXPECT_EQ(system_->SwitchCount(), 500);
    for (int id : {101, 250, 499}) EXPECT_FALSE(system_->Switch(id)) << id;
    EXPECT_TRUE(system_->Switch(500));

    const struct {
        int id;
        bool kept;
    } ids[] = {{0, false}, {-1, false}, {ceiling, true}, {ceiling + 1, false}, {2'000'000'000, false}};
    for (const auto& c : ids) {
        system_->SetSwitch(c.id, true);
        system_->SetVariable(c.id, 7);
        EXPECT_EQ(system_->Switch(c.id), c.kept) << c.id;
        EXPECT_EQ(system_->Variable(c.id), c.kept ? 7 : 0) << c.id;
    }
    // Only the ceiling row grew the arrays, so both counts end at the ceiling.
    EXPECT_EQ(system_->SwitchCount(), ceiling);
    EXPECT_EQ(system_->VariableCount(), ceiling);

    // After shrinking to 3, id 2 holds any int32 value, while id 4, now past the count, reads 0.
    system_->SetVariableCount(3);
    system_->SetVariable(2, -123456789);
    EXPECT_EQ(system_->Variable(2), -123456789);
    EXPECT_EQ(system_->Variable(4), 0);
    // A negative count is clamped to 0.
    system_->SetSwitchCount(-5);
    EXPECT_EQ(system_->SwitchCount(), 0);
}

TEST_F(SystemStateTest, TheCeilingFollowsALargerDatabase) {
    // Obtaining switch 12000 in the database raises the switch ceiling above the minimum. The
    // variable ceiling stays at kMinIdCeiling because only switches grew.
    database_.Switches().Obtain(12000);
    EXPECT_EQ(system_->SwitchIdCeiling(), 12000);
    system_->SetSwitch(12000, true);
    EXPECT_TRUE(system_->Switch(12000));
    EXPECT_EQ(system_->VariableIdCeiling(), TLcfgSystem::kMinIdCeiling);
}

TEST_F(SystemStateTest, SavedFieldsComeBackAndHostileCountsAreBounded) {
    system_->Scene = SceneNumber::Menu;
    system_->FrameCounter = 1234;
    system_->SetSwitch(3, true);
    system_->SetVariable(2, -5);
    system_->SetVariable(4, 70000);
    system_->MessagePosition = 0;
    system_->MessageAvoidHero = false;
    system_->SaveAllowed = false;
    system_->LastSaveSlot = 7;
    system_->SetTransition(TLcfTransitionKind::TeleportShow, 9);
    system_->SetSystemMusic(TLcfSystemMusicKind::Battle, *MusicOf("battle", 0, 90));
    system_->MemorizedMusic.Assign(*MusicOf("title", 10));
    // The bytes are loaded into a fresh system built on the same database, audio, file and glyph
    // services.
    const std::vector<std::uint8_t> bytes = system_->SaveToBytes();

    TLcfgSystem loaded(database_, *cantrel_, *files_, glyphs_);
    ByteStream stream(bytes);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Scene, SceneNumber::Menu);
    EXPECT_EQ(loaded.FrameCounter, 1234);
    // The switch count comes back as 3, the highest id set. The variables come back as four
    // entries: id 2 at index 1 holds -5 and id 4 at index 3 holds 70000.
    EXPECT_EQ(loaded.SwitchCount(), 3);
    EXPECT_TRUE(loaded.Switch(3));
    EXPECT_FALSE(loaded.Switch(2));
    EXPECT_EQ(loaded.Variables, (std::vector<std::int32_t>{0, -5, 0, 70000}));
    EXPECT_EQ(loaded.MessagePosition, 0);
    EXPECT_FALSE(loaded.MessageAvoidHero);
    EXPECT_FALSE(loaded.SaveAllowed);
    EXPECT_EQ(loaded.LastSaveSlot, 7);
    EXPECT_EQ(loaded.Transition(TLcfTransitionKind::TeleportShow), 9);
    // The erase transition was never overridden, so it reads the database value of 3 set in the
    // fixture, and the Title music likewise comes from the database.
    EXPECT_EQ(loaded.Transition(TLcfTransitionKind::TeleportErase), 3);
    EXPECT_EQ(loaded.SystemMusic(TLcfSystemMusicKind::Battle).Volume, 90);
    EXPECT_EQ(loaded.SystemMusic(TLcfSystemMusicKind::Title).FileName, "title");
    EXPECT_EQ(loaded.MemorizedMusic.FadeIn, 10);
    // The loaded object's CurrentMusic reads (OFF); neither the memorized music nor the system
    // music overrides are taken as current.
    EXPECT_EQ(loaded.CurrentMusic.FileName, "(OFF)");

    // A save whose counts claim far more entries than the arrays hold.
    ByteStream hostile;
    WriteCompressedInt(hostile, 31);  // switch count
    // The loader must clamp this count of two billion to the switch ceiling rather than allocate
    // that many entries.
    WriteCompressedInt(hostile, 2'000'000'000, true);
    WriteCompressedInt(hostile, 32);  // switches: 2 bytes
    WriteCompressedInt(hostile, 2);
    hostile.WriteU8(1);
    hostile.WriteU8(0);
    WriteCompressedInt(hostile, 33);  // variable count
    WriteCompressedInt(hostile, -1, true);
    hostile.WriteU8(0);  // end of record
    hostile.SetPosition(0);
    loaded.LoadFromStream(hostile);
    // The claimed count is clamped to the ceiling. Only the two stored bytes carry values, so
    // switch 1 is on while switch 5000, inside the ceiling of at least 5000, reads false. The
    // variable count of -1 becomes 0.
    EXPECT_EQ(loaded.SwitchCount(), loaded.SwitchIdCeiling());
    EXPECT_TRUE(loaded.Switch(1));
    EXPECT_FALSE(loaded.Switch(5000));
    EXPECT_EQ(loaded.VariableCount(), 0);
}

TEST_F(SystemStateTest, OverridesEqualToTheDatabaseAreCleared) {
    system_->SetSystemSound(TLcfSystemSoundKind::Cursor, *SoundOf("other"));
    EXPECT_EQ(system_->SoundOverrides[0].FileName, "other");
    // Setting the value the database already has clears the override to an empty file name instead
    // of storing an equal copy.
    system_->SetSystemSound(TLcfSystemSoundKind::Cursor, *SoundOf("cursor"));
    EXPECT_TRUE(system_->SoundOverrides[0].FileName.empty());
    // The saved game then follows later changes of the database.
    database_.System().SystemSound(0).Volume = 50;
    EXPECT_EQ(system_->SystemSound(TLcfSystemSoundKind::Cursor).Volume, 50);

    // 3 equals the database's erase transition, so the override goes back to kDatabaseTransition.
    // Setting the database's title music likewise empties the music override.
    system_->SetTransition(TLcfTransitionKind::TeleportErase, 3);
    EXPECT_EQ(system_->TransitionOverrides[0], TLcfgSystem::kDatabaseTransition);
    system_->SetSystemMusic(TLcfSystemMusicKind::Title, *MusicOf("title"));
    EXPECT_TRUE(system_->MusicOverrides[0].FileName.empty());
}

TEST_F(SystemStateTest, MenuSoundsStayPairedAcrossChangesResetsAndLoads) {
    // Each of the four menu sound files held exactly once is what Reserved() must report after a
    // reset.
    const std::map<std::string, int> menuSounds = {{Path("Sound/cursor.wav"), 1},
                                                   {Path("Sound/decide.wav"), 1},
                                                   {Path("Sound/cancel.wav"), 1},
                                                   {Path("Sound/buzzer.wav"), 1}};
    system_->Reset();
    EXPECT_EQ(Reserved(), menuSounds);
    system_->Reset();
    EXPECT_EQ(Reserved(), menuSounds) << "a second reset must not reserve again";

    // Changing the cursor sound cancels the old file before reserving the new.
    audio_->ClearCalls();
    system_->SetSystemSound(TLcfSystemSoundKind::Cursor, *SoundOf("other"));
    EXPECT_EQ(audio_->Calls(),
              (Calls{"CancelSound " + Path("Sound/cursor.wav"), "ReserveSound " + Path("Sound/other.wav")}));
    audio_->ClearCalls();
    // Reset drops the cursor override and brings back the database's cursor sound. The files swap
    // in cancel-then-reserve order, the reverse of the change above.
    system_->Reset();
    EXPECT_EQ(audio_->Calls(),
              (Calls{"CancelSound " + Path("Sound/other.wav"), "ReserveSound " + Path("Sound/cursor.wav")}));

    // Two menu sounds on one file: reserved once, and still reserved while
    // the other one uses it.
    audio_->ClearCalls();
    // Decision now uses cursor.wav, which Cursor already holds. So only decide.wav is cancelled,
    // and no second reserve of cursor.wav is made.
    system_->SetSystemSound(TLcfSystemSoundKind::Decision, *SoundOf("cursor"));
    EXPECT_EQ(audio_->Calls(), (Calls{"CancelSound " + Path("Sound/decide.wav")}));
    audio_->ClearCalls();
    system_->SetSystemSound(TLcfSystemSoundKind::Cursor, *SoundOf("(OFF)"));
    EXPECT_EQ(audio_->Calls(), Calls{});

    // Loading a save with other overrides swaps exactly the files that differ.
    TLcfgSystem saved(database_, *cantrel_, *files_, glyphs_);
    // The save's only override is buzzer to other. Before the load, Cursor is off and Decision
    // uses cursor.wav; after it, Cursor and Decision use cursor.wav and decide.wav again. So
    // buzzer.wav is cancelled, decide.wav and other.wav are reserved, and cursor.wav and
    // cancel.wav are left alone.
    saved.SoundOverrides[3].Assign(*SoundOf("other"));
    ByteStream stream(saved.SaveToBytes());
    audio_->ClearCalls();
    system_->LoadFromStream(stream);
    EXPECT_EQ(audio_->Calls(),
              (Calls{"CancelSound " + Path("Sound/buzzer.wav"), "ReserveSound " + Path("Sound/decide.wav"),
                     "ReserveSound " + Path("Sound/other.wav")}));
}

TEST_F(SystemStateTest, FacesComeFromTheirCellAndBadIndicesShowNone) {
    // left is pixel (0, 0), in the darker half, and right is pixel (47, 47), in the plain half.
    // Face 5 reads 106 and 6, and mirroring swaps the two.
    const struct {
        int index;
        bool mirrored;
        std::uint8_t left;   // pixel (0, 0)
        std::uint8_t right;  // pixel (47, 47)
    } cases[] = {
        {0, false, 101, 1}, {5, false, 106, 6}, {15, false, 116, 16}, {5, true, 6, 106},
        {16, false, 0, 0},  {-1, false, 0, 0},  {1000, false, 0, 0},
    };
    for (const auto& c : cases) {
        system_->FaceName = "faces";
        system_->FaceIndex = c.index;
        system_->FaceMirrored = c.mirrored;
        system_->LoadFace();
        // The sheet is always one 48-pixel face wide here, even for bad indices. The assertion
        // stops the loop before ScanLine(47) reads it if that ever breaks.
        ASSERT_EQ(system_->FaceSheet.Width(), 48);
        EXPECT_EQ(system_->FaceSheet.ScanLine(0)[0], c.left) << c.index;
        EXPECT_EQ(system_->FaceSheet.ScanLine(47)[47], c.right) << c.index;
    }
    // An empty name leaves an empty sheet, unlike a bad index, while an unknown name throws
    // EFileError.
    system_->FaceName.clear();
    system_->LoadFace();
    EXPECT_TRUE(system_->FaceSheet.RectIsEmpty(system_->FaceSheet.GetBounds()));

    system_->FaceName = "missing";
    system_->FaceIndex = 0;
    EXPECT_THROW(system_->LoadFace(), EFileError);
}

TEST_F(SystemStateTest, SystemGraphicOverrideAppliesItsModeAndFont) {
    // The face set image doubles as a skin, so pixel (0, 0) reads 101, a value that tells it apart
    // from the database's own skin.
    game_.Write("System/skin.bmp", FaceSetBmp());
    system_->SetSystemGraphic("skin", 1, 1);
    EXPECT_EQ(system_->SystemGraphicOverride, "skin");
    EXPECT_EQ(system_->SystemGraphic.BackgroundMode, 1);
    // With both mode arguments at 1 the font is Fenwik. After returning to the database's graphic
    // below, it is Fenwiko.
    EXPECT_EQ(system_->SystemGraphic.FontName(), "Fenwik");
    EXPECT_EQ(system_->SystemGraphic.Skin.ScanLine(0)[0], 101);

    // Back to the database's: our own skin, since the database names none.
    system_->SetSystemGraphic("", 0, 0);
    EXPECT_TRUE(system_->SystemGraphicOverride.empty());
    EXPECT_EQ(system_->SystemGraphic.FontName(), "Fenwiko");
    EXPECT_NE(system_->SystemGraphic.Skin.ScanLine(0)[0], 101);

    // A name with no file behind it throws EFileError.
    EXPECT_THROW(system_->SetSystemGraphic("nothing", 0, 0), EFileError);
}

}  // namespace
}  // namespace vandrel
