/*
 * Collects a sample of the database's texts and chooses the code page used to read them. A code
 * page named in the setting is used when the platform knows it. Otherwise the page is detected
 * from the sample. If a setting was given but not recognised, a warning is built that names the
 * setting and the page that was guessed instead.
 */
#include "game/GameCodePage.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "platform/TextCodec.h"

namespace vandrel {
namespace {

// Enough records to tell a language apart; a game of thousands of records
// is not read whole at start-up for it.
constexpr int kSampledRecords = 200;

// Visits positions 0 to min(Count, 200) - 1. Positions whose Items lookup returns null are
// skipped, so a short or sparse list is safe to pass.
template <typename List, typename Each>
void ForFirstRecords(const List& list, Each each) {
    const int count = std::min(list.Count(), kSampledRecords);
    for (int i = 0; i < count; ++i) {
        if (const auto* item = list.Items(i)) each(*item);
    }
}

// Empty strings are dropped. Each view refers to the database's own string, so the result is valid
// only while those strings are alive and unchanged.
void AddText(std::vector<std::string_view>& texts, const std::string& text) {
    if (!text.empty()) texts.emplace_back(text);
}

}  // namespace

std::vector<std::string_view> SampleTexts(const TLcfGameDatabase& database) {
    std::vector<std::string_view> texts;
    // Ids 1..153 include ids that hold no text. Word returns an empty string for those, and
    // AddText drops it.
    for (int id = 1; id < 154; ++id) AddText(texts, database.Vocabulary().Word(id));
    ForFirstRecords(database.Actors(), [&](const TLcfPlayerItem& actor) {
        AddText(texts, actor.Name);
        AddText(texts, actor.Title);
    });
    ForFirstRecords(database.Items(), [&](const TLcfItemItem& item) {
        AddText(texts, item.Name);
        AddText(texts, item.Description);
    });
    ForFirstRecords(database.Skills(), [&](const TLcfSkillItem& skill) {
        AddText(texts, skill.Name);
        AddText(texts, skill.Description);
    });
    ForFirstRecords(database.Monsters(), [&](const TLcfMonsterItem& monster) { AddText(texts, monster.Name); });
    ForFirstRecords(database.States(), [&](const TLcfStatusItem& state) { AddText(texts, state.Name); });
    return texts;
}

CodePageChoice ChooseCodePage(const std::optional<std::string>& setting, const std::vector<std::string_view>& texts) {
    CodePageChoice choice;
    if (setting) {
        if (auto page = platform::CodePage::Named(*setting)) {
            choice.Page = std::move(*page);
            choice.Source = platform::CodePageSource::Setting;
            return choice;
        }
        // Only the first half of the warning is written here. It is completed after detection,
        // once the guessed page's name is known.
        choice.Warning = "Codepage=" + platform::DisplayText(*setting) +
                         " in VANDREL.ini is no code page this system can read; the game's text is read as ";
    }
    choice.Page = platform::DetectCodePage(texts);
    choice.Source = platform::CodePageSource::Detected;
    // A missing setting leaves Warning empty, so detection then proceeds silently.
    if (!choice.Warning.empty()) choice.Warning += "code page " + choice.Page.Name() + ", guessed from its database";
    return choice;
}

}  // namespace vandrel
