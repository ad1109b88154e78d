/*
 * Names every user-facing message as a constant pointer to a string literal, grouped by area.
 * InputScript's parser builds its errors from InputScriptLine, the line number and one of the
 * InputScript entries. It adds the offending word in quotes when there is one.
 */
#pragma once
// The program's string table: every message that the player shows to the
// user, word for word. Append new entries; never reword an existing one.

namespace vandrel::Messages {

inline constexpr const char* StreamReadError = "Stream read error";
inline constexpr const char* RuntimePackageNotFound = "RunTime Package not found. Install KITSETUP.exe";
inline constexpr const char* StartupCaption = "Vandrel Studio";
inline constexpr const char* MissingFilesHead = "in neither the game folder nor the runtime package:";
inline constexpr const char* MissingFilesHint =
    "Install the runtime package and name its folder with RuntimePackagePath in the section [VandrelStudio] of "
    "the user settings file, or with --rtp DIR.";
inline constexpr const char* DefaultGameTitle = "Untitled";
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* InvalidSwitch = "Invalid Switch";
inline constexpr const char* InvalidVariable = "Invalid Variable";

inline constexpr const char* BitmapEmpty = "A bitmap is empty";
inline constexpr const char* ImageFormatIllegal = "An image format is illegal";
inline constexpr const char* InvalidXyzImage = "Invalid XYZ Image";
inline constexpr const char* ZlibError = "Zlib Error";
inline constexpr const char* InvalidPngImage = "Invalid PNG Image";
inline constexpr const char* UnsupportedPngImage = "Unsupported PNG Image";
inline constexpr const char* InvalidBmpImage = "Invalid BMP Image";
inline constexpr const char* InvalidHero = "Invalid Hero";
inline constexpr const char* InvalidSkill = "Invalid Skill";
inline constexpr const char* InvalidItem = "Invalid Item";
inline constexpr const char* InvalidTerrain = "Invalid Terrain";
inline constexpr const char* InvalidAttributeName = "Invalid Attribute Name";
inline constexpr const char* InvalidCondition = "Invalid Condition";
inline constexpr const char* InvalidNameOfBattleAnimations = "Invalid Name Of Battle Animations";
inline constexpr const char* InvalidChipSetName = "Invalid ChipSet Name";
inline constexpr const char* InvalidMonsterChara = "Invalid Monster Chara";
inline constexpr const char* InvalidMonstersGroup = "Invalid Monsters Group";
inline constexpr const char* NoGameDatabase = "No game database VANDREL.ldb in the folder";
inline constexpr const char* NameGameFolderHint = "start the player in a game folder or name one with --game DIR";

// Display, input and error handling.
inline constexpr const char* UnknownError = "Unknown error";
// This text is followed by a space, the line number and a colon.
inline constexpr const char* InputScriptLine = "Input script line";
// Matches the range InputScript.cpp checks against kMaxFrame. Also raised when the line's first
// word is not a number at all.
inline constexpr const char* InputScriptBadFrame = "frame must be a whole number from 0 to 999999999";
// Raised when a line has a valid frame but nothing after it.
inline constexpr const char* InputScriptMissingAction = "missing action (press, release, tap, hold or close)";
// Followed by the unknown word. The frame is read first, so a bad frame is reported before a bad
// action.
inline constexpr const char* InputScriptUnknownAction = "unknown action";
// Raised for a press, release, tap or hold with no name after it.
inline constexpr const char* InputScriptMissingName = "missing button or key";
// Covers a name outside the logical buttons, and a "key:" name that KeyFromName does not know.
inline constexpr const char* InputScriptUnknownName = "unknown button or key";
// Also raised when the release frame (frame plus count) passes 999999999, even if the count alone
// is in range.
inline constexpr const char* InputScriptBadCount = "hold needs a frame count from 1 to 999999999";
// Raised for any word left after a complete action, and followed by that word.
inline constexpr const char* InputScriptExtraText = "unexpected text";

// Events, common events, map tree and maps.
inline constexpr const char* InvalidEventPage = "Invalid Event Page";
inline constexpr const char* InvalidEventName = "Invalid Event Name";
inline constexpr const char* InvalidCommonEvent = "Invalid Common Event";
inline constexpr const char* InvalidMap = "Invalid Map";
inline constexpr const char* EventsCallLimitExceeded = "Events Call Limit Exceeded";
inline constexpr const char* CreateStartPartyPosition = "Create Start Party Position";
inline constexpr const char* InvalidSaveSlot = "Invalid Save Slot";

// Program resources compiled in from assets/.
inline constexpr const char* ResourceNotFound = "Program resource not found";

}  // namespace vandrel::Messages
