/*
 * Maps each vocabulary chunk id to the string that stores it, and uses that map to read and write
 * the chunk, to look a text up and to replace it. Shop texts occupy blocks of eleven ids starting
 * at 41, 54 and 67, and inn texts occupy blocks of five starting at 80 and 85. Both live in
 * per-style structs. The remaining texts live in words_, indexed directly by their id, but only
 * for ids that appear in kWords. DescribeChunk, Word and SetWord all go through Slot, so they
 * agree on which ids hold text. WordName supplies the field name given with each chunk.
 */
#include "data/LD_Vocabulary.h"

namespace vandrel {

namespace {

// Pairs a chunk id with the name passed along when that chunk is described.
struct NamedId {
    int id;
    const char* name;
};

// Texts stored in the vocabulary's own slots.
constexpr NamedId kWords[] = {
    {VocabularyWord::MonsterAppears, "monsterAppears"},
    {VocabularyWord::PreemptiveStrike, "preemptiveStrike"},
    {VocabularyWord::EscapeSucceeded, "escapeSucceeded"},
    {VocabularyWord::EscapeFailed, "escapeFailed"},
    {VocabularyWord::Victory, "victory"},
    {VocabularyWord::Defeat, "defeat"},
    {VocabularyWord::ExperienceGained, "experienceGained"},
    {VocabularyWord::GoldGainedBefore, "goldGainedBefore"},
    {VocabularyWord::GoldGainedAfter, "goldGainedAfter"},
    {VocabularyWord::ItemObtained, "itemObtained"},
    {VocabularyWord::MonsterAttacks, "monsterAttacks"},
    {VocabularyWord::CriticalHitOnMonster, "criticalHitOnMonster"},
    {VocabularyWord::CriticalHitOnActor, "criticalHitOnActor"},
    {VocabularyWord::MonsterAction2, "monsterAction2"},
    {VocabularyWord::MonsterAction3, "monsterAction3"},
    {VocabularyWord::MonsterChargesUp, "monsterChargesUp"},
    {VocabularyWord::MonsterSelfDestructs, "monsterSelfDestructs"},
    {VocabularyWord::MonsterLeaves, "monsterLeaves"},
    {VocabularyWord::MonsterTransforms, "monsterTransforms"},
    {VocabularyWord::MonsterDamaged, "monsterDamaged"},
    {VocabularyWord::MonsterUndamaged, "monsterUndamaged"},
    {VocabularyWord::ActorDamaged, "actorDamaged"},
    {VocabularyWord::ActorUndamaged, "actorUndamaged"},
    {VocabularyWord::SkillFailure0, "skillFailure0"},
    {VocabularyWord::SkillFailure1, "skillFailure1"},
    {VocabularyWord::SkillFailure2, "skillFailure2"},
    {VocabularyWord::SkillFailure3, "skillFailure3"},
    {VocabularyWord::ItemUsed, "itemUsed"},
    {VocabularyWord::Recovered, "recovered"},
    {VocabularyWord::ParameterRaised, "parameterRaised"},
    {VocabularyWord::ParameterLowered, "parameterLowered"},
    {VocabularyWord::AbsorbedFromMonster, "absorbedFromMonster"},
    {VocabularyWord::AbsorbedFromActor, "absorbedFromActor"},
    {VocabularyWord::ResistanceRaised, "resistanceRaised"},
    {VocabularyWord::ResistanceLowered, "resistanceLowered"},
    {VocabularyWord::LevelUp, "levelUp"},
    {VocabularyWord::SkillLearned, "skillLearned"},
    {VocabularyWord::PossessedLabel, "possessedLabel"},
    {VocabularyWord::EquippedLabel, "equippedLabel"},
    {VocabularyWord::Currency, "currency"},
    {VocabularyWord::FightCommand, "fightCommand"},
    {VocabularyWord::AutoBattleCommand, "autoBattleCommand"},
    {VocabularyWord::EscapeCommand, "escapeCommand"},
    {VocabularyWord::AttackCommand, "attackCommand"},
    {VocabularyWord::DefendCommand, "defendCommand"},
    {VocabularyWord::ItemCommand, "itemCommand"},
    {VocabularyWord::SkillCommand, "skillCommand"},
    {VocabularyWord::EquipmentCommand, "equipmentCommand"},
    {VocabularyWord::SaveCommand, "saveCommand"},
    {VocabularyWord::EndGameCommand, "endGameCommand"},
    {VocabularyWord::NewGameCommand, "newGameCommand"},
    {VocabularyWord::ContinueCommand, "continueCommand"},
    {VocabularyWord::ShutDownCommand, "shutDownCommand"},
    {VocabularyWord::LevelWord, "levelWord"},
    {VocabularyWord::HpWord, "hpWord"},
    {VocabularyWord::SpWord, "spWord"},
    {VocabularyWord::NormalCondition, "normalCondition"},
    {VocabularyWord::ExperienceShort, "experienceShort"},
    {VocabularyWord::LevelShort, "levelShort"},
    {VocabularyWord::HpShort, "hpShort"},
    {VocabularyWord::SpShort, "spShort"},
    {VocabularyWord::SpCostLabel, "spCostLabel"},
    {VocabularyWord::Attack, "attack"},
    {VocabularyWord::Defence, "defence"},
    {VocabularyWord::Spirit, "spirit"},
    {VocabularyWord::Agility, "agility"},
    {VocabularyWord::WeaponSlot, "weaponSlot"},
    {VocabularyWord::ShieldSlot, "shieldSlot"},
    {VocabularyWord::ArmourSlot, "armourSlot"},
    {VocabularyWord::HelmetSlot, "helmetSlot"},
    {VocabularyWord::AccessorySlot, "accessorySlot"},
    {VocabularyWord::SaveHelp, "saveHelp"},
    {VocabularyWord::LoadHelp, "loadHelp"},
    {VocabularyWord::SlotLabel, "slotLabel"},
    {VocabularyWord::EndGameQuestion, "endGameQuestion"},
    {VocabularyWord::EndGameYes, "endGameYes"},
    {VocabularyWord::EndGameNo, "endGameNo"},
};

// Ids just past each shop block (52-53, 65-66, 78-79) fall in no block and match no entry in
// kWords, so they hold no text.
constexpr int kShopFirstIds[TLcfVocabulary::kShopStyles] = {41, 54, 67};
constexpr int kShopWordCount = 11;
constexpr int kInnFirstIds[TLcfVocabulary::kInnStyles] = {80, 85};
constexpr int kInnWordCount = 5;

// Row `style`, column `index` names chunk kShopFirstIds[style] + index. The columns follow the
// field order in ShopWord, so the name and the storage stay paired. For example, id 58 is style 1,
// index 4, which is "shop1LeaveCommand" and LeaveCommand.
constexpr const char* kShopNames[TLcfVocabulary::kShopStyles][kShopWordCount] = {
    {"shop0Greeting", "shop0GreetingAfterDeal", "shop0BuyCommand", "shop0SellCommand", "shop0LeaveCommand",
     "shop0BuyPrompt", "shop0BuyQuantityPrompt", "shop0BuyThanks", "shop0SellPrompt", "shop0SellQuantityPrompt",
     "shop0SellThanks"},
    {"shop1Greeting", "shop1GreetingAfterDeal", "shop1BuyCommand", "shop1SellCommand", "shop1LeaveCommand",
     "shop1BuyPrompt", "shop1BuyQuantityPrompt", "shop1BuyThanks", "shop1SellPrompt", "shop1SellQuantityPrompt",
     "shop1SellThanks"},
    {"shop2Greeting", "shop2GreetingAfterDeal", "shop2BuyCommand", "shop2SellCommand", "shop2LeaveCommand",
     "shop2BuyPrompt", "shop2BuyQuantityPrompt", "shop2BuyThanks", "shop2SellPrompt", "shop2SellQuantityPrompt",
     "shop2SellThanks"},
};

// Laid out like kShopNames. For example, id 87 is inn style 1, index 2, which is "inn1FurtherLine"
// and FurtherLine.
constexpr const char* kInnNames[TLcfVocabulary::kInnStyles][kInnWordCount] = {
    {"inn0GreetingBeforePrice", "inn0GreetingAfterPrice", "inn0FurtherLine", "inn0StayChoice", "inn0CancelChoice"},
    {"inn1GreetingBeforePrice", "inn1GreetingAfterPrice", "inn1FurtherLine", "inn1StayChoice", "inn1CancelChoice"},
};

// Precondition: `index` is 0..kShopWordCount-1, which callers ensure by their range check before
// calling. The table is rebuilt on each call because it points into the `words` passed in.
std::string* ShopWord(TLcfShopWords& words, int index) {
    std::string* const fields[kShopWordCount] = {
        &words.Greeting,     &words.GreetingAfterDeal,  &words.BuyCommand,        &words.SellCommand,
        &words.LeaveCommand, &words.BuyPrompt,          &words.BuyQuantityPrompt, &words.BuyThanks,
        &words.SellPrompt,   &words.SellQuantityPrompt, &words.SellThanks,
    };
    return fields[index];
}

// Same scheme as ShopWord, for the five inn fields. `index` must be 0..kInnWordCount-1.
std::string* InnWord(TLcfInnWords& words, int index) {
    std::string* const fields[kInnWordCount] = {
        &words.GreetingBeforePrice, &words.GreetingAfterPrice, &words.FurtherLine,
        &words.StayChoice,          &words.CancelChoice,
    };
    return fields[index];
}

// Returns the name for a chunk id, or nullptr for an id that holds no text. It checks kWords
// first, while Slot checks the shop and inn blocks first. Because no kWords id falls inside those
// blocks, both orders give the same answer.
const char* WordName(int id) {
    for (const NamedId& word : kWords) {
        if (word.id == id) return word.name;
    }
    // Subtracting the block start and keeping 0..10 finds the style. For example, id 45 gives
    // index 4 for style 0, and negative values for styles 1 and 2.
    for (int style = 0; style < TLcfVocabulary::kShopStyles; ++style) {
        const int index = id - kShopFirstIds[style];
        if (index >= 0 && index < kShopWordCount) return kShopNames[style][index];
    }
    for (int style = 0; style < TLcfVocabulary::kInnStyles; ++style) {
        const int index = id - kInnFirstIds[style];
        if (index >= 0 && index < kInnWordCount) return kInnNames[style][index];
    }
    return nullptr;
}

}  // namespace

// Tries the shop blocks, then the inn blocks, then the ids listed in kWords. An id found in none
// of them returns nullptr. For example, id 52 gives index 11 for shop style 0 (too large),
// negative indices for the other styles, and no kWords match, so it returns nullptr.
std::string* TLcfVocabulary::Slot(int id) {
    for (int style = 0; style < kShopStyles; ++style) {
        const int index = id - kShopFirstIds[style];
        if (index >= 0 && index < kShopWordCount) return ShopWord(shops_[static_cast<std::size_t>(style)], index);
    }
    for (int style = 0; style < kInnStyles; ++style) {
        const int index = id - kInnFirstIds[style];
        if (index >= 0 && index < kInnWordCount) return InnWord(inns_[static_cast<std::size_t>(style)], index);
    }
    for (const NamedId& word : kWords) {
        // Every kWords id is at most 153, so it indexes the 154 entries of words_ directly.
        // Entries at shop or inn ids are never reached through this line.
        if (word.id == id) return &words_[static_cast<std::size_t>(id)];
    }
    return nullptr;
}

void TLcfVocabulary::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Chunks with no slot are skipped, so an unknown id is neither read nor written.
    if (std::string* slot = Slot(id)) data.String(slot, false, WordName(id));
}

void TLcfVocabulary::Reset() {
    // words_ is cleared entry by entry. The shop and inn structs are replaced with
    // value-initialised ones, so every text becomes empty.
    for (std::string& word : words_) word.clear();
    shops_.fill({});
    inns_.fill({});
}

const std::string& TLcfVocabulary::Word(int id) const {
    // A static empty string, so the reference returned for an id without text outlives the call.
    static const std::string kEmpty;
    // Slot only computes an address, so casting away const to reuse it here modifies nothing.
    const std::string* slot = const_cast<TLcfVocabulary*>(this)->Slot(id);
    return slot != nullptr ? *slot : kEmpty;
}

void TLcfVocabulary::SetWord(int id, std::string text) {
    // Text for an id that holds no slot is discarded without notice.
    if (std::string* slot = Slot(id)) *slot = std::move(text);
}

const TLcfShopWords* TLcfVocabulary::ShopWords(int style) const {
    // Styles outside 0..kShopStyles-1 return nullptr instead of indexing past shops_.
    if (style < 0 || style >= kShopStyles) return nullptr;
    return &shops_[static_cast<std::size_t>(style)];
}

// Same bounds rule as ShopWords, for 0..kInnStyles-1.
const TLcfInnWords* TLcfVocabulary::InnWords(int style) const {
    if (style < 0 || style >= kInnStyles) return nullptr;
    return &inns_[static_cast<std::size_t>(style)];
}

}  // namespace vandrel
