#include "data/LD_Vocabulary.h"

namespace vandrel {

namespace {

struct NamedId {
    int id;
    const char* name;
};

// Texts stored in the vocabulary's own slots.
constexpr NamedId kWords[] = {
    {1, "monsterAppears"},
    {2, "preemptiveStrike"},
    {3, "escapeSucceeded"},
    {4, "escapeFailed"},
    {5, "victory"},
    {6, "defeat"},
    {7, "experienceGained"},
    {8, "goldGainedBefore"},
    {9, "goldGainedAfter"},
    {10, "itemObtained"},
    {11, "monsterAttacks"},
    {12, "criticalHitOnMonster"},
    {13, "criticalHitOnActor"},
    {14, "monsterAction2"},
    {15, "monsterAction3"},
    {16, "monsterChargesUp"},
    {17, "monsterSelfDestructs"},
    {18, "monsterLeaves"},
    {19, "monsterTransforms"},
    {20, "monsterDamaged"},
    {21, "monsterUndamaged"},
    {22, "actorDamaged"},
    {23, "actorUndamaged"},
    {24, "skillFailure0"},
    {25, "skillFailure1"},
    {26, "skillFailure2"},
    {27, "skillFailure3"},
    {28, "itemUsed"},
    {29, "recovered"},
    {30, "parameterRaised"},
    {31, "parameterLowered"},
    {32, "absorbedFromMonster"},
    {33, "absorbedFromActor"},
    {34, "resistanceRaised"},
    {35, "resistanceLowered"},
    {36, "levelUp"},
    {37, "skillLearned"},
    {92, "possessedLabel"},
    {93, "equippedLabel"},
    {95, "currency"},
    {101, "fightCommand"},
    {102, "autoBattleCommand"},
    {103, "escapeCommand"},
    {104, "attackCommand"},
    {105, "defendCommand"},
    {106, "itemCommand"},
    {107, "skillCommand"},
    {108, "equipmentCommand"},
    {110, "saveCommand"},
    {112, "endGameCommand"},
    {114, "newGameCommand"},
    {115, "continueCommand"},
    {117, "shutDownCommand"},
    {123, "levelWord"},
    {124, "hpWord"},
    {125, "spWord"},
    {126, "normalCondition"},
    {127, "experienceShort"},
    {128, "levelShort"},
    {129, "hpShort"},
    {130, "spShort"},
    {131, "spCostLabel"},
    {132, "attack"},
    {133, "defence"},
    {134, "spirit"},
    {135, "agility"},
    {136, "weaponSlot"},
    {137, "shieldSlot"},
    {138, "armourSlot"},
    {139, "helmetSlot"},
    {140, "accessorySlot"},
    {146, "saveHelp"},
    {147, "loadHelp"},
    {148, "slotLabel"},
    {151, "endGameQuestion"},
    {152, "endGameYes"},
    {153, "endGameNo"},
};

constexpr int kShopFirstIds[TLcfVocabulary::kShopStyles] = {41, 54, 67};
constexpr int kShopWordCount = 11;
constexpr int kInnFirstIds[TLcfVocabulary::kInnStyles] = {80, 85};
constexpr int kInnWordCount = 5;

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

constexpr const char* kInnNames[TLcfVocabulary::kInnStyles][kInnWordCount] = {
    {"inn0GreetingBeforePrice", "inn0GreetingAfterPrice", "inn0FurtherLine", "inn0StayChoice", "inn0CancelChoice"},
    {"inn1GreetingBeforePrice", "inn1GreetingAfterPrice", "inn1FurtherLine", "inn1StayChoice", "inn1CancelChoice"},
};

std::string* ShopWord(TLcfShopWords& words, int index) {
    std::string* const fields[kShopWordCount] = {
        &words.Greeting,  &words.GreetingAfterDeal, &words.BuyCommand, &words.SellCommand,
        &words.LeaveCommand, &words.BuyPrompt,   &words.BuyQuantityPrompt, &words.BuyThanks,
        &words.SellPrompt, &words.SellQuantityPrompt, &words.SellThanks,
    };
    return fields[index];
}

std::string* InnWord(TLcfInnWords& words, int index) {
    std::string* const fields[kInnWordCount] = {
        &words.GreetingBeforePrice, &words.GreetingAfterPrice, &words.FurtherLine, &words.StayChoice,
        &words.CancelChoice,
    };
    return fields[index];
}

const char* WordName(int id) {
    for (const NamedId& word : kWords) {
        if (word.id == id) return word.name;
    }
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
        if (word.id == id) return &words_[static_cast<std::size_t>(id)];
    }
    return nullptr;
}

void TLcfVocabulary::DescribeChunk(int id, TCatalogVarData& data, bool) {
    if (std::string* slot = Slot(id)) data.String(slot, false, WordName(id));
}

void TLcfVocabulary::Reset() {
    for (std::string& word : words_) word.clear();
    shops_.fill({});
    inns_.fill({});
}

const std::string& TLcfVocabulary::Word(int id) const {
    static const std::string kEmpty;
    const std::string* slot = const_cast<TLcfVocabulary*>(this)->Slot(id);
    return slot != nullptr ? *slot : kEmpty;
}

void TLcfVocabulary::SetWord(int id, std::string text) {
    if (std::string* slot = Slot(id)) *slot = std::move(text);
}

const TLcfShopWords* TLcfVocabulary::ShopWords(int style) const {
    if (style < 0 || style >= kShopStyles) return nullptr;
    return &shops_[static_cast<std::size_t>(style)];
}

const TLcfInnWords* TLcfVocabulary::InnWords(int style) const {
    if (style < 0 || style >= kInnStyles) return nullptr;
    return &inns_[static_cast<std::size_t>(style)];
}

}  // namespace vandrel
