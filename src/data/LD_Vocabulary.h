#pragma once
// Every fixed text of menus, shops, inns and battles. Entries are reached by
// their chunk number (Word) or, for shops and inns, through the word set of
// a message style. All strings reset to empty and are always written.

#include <array>
#include <string>

#include "data/Catalog.h"
#include "data/VocabularyWords.h"

namespace vandrel {

// The eleven texts of one shop message style, in chunk order.
struct TLcfShopWords {
    std::string Greeting;
    std::string GreetingAfterDeal;
    std::string BuyCommand;
    std::string SellCommand;
    std::string LeaveCommand;
    std::string BuyPrompt;
    std::string BuyQuantityPrompt;
    std::string BuyThanks;
    std::string SellPrompt;
    std::string SellQuantityPrompt;
    std::string SellThanks;
};

// The five texts of one inn message style, in chunk order.
struct TLcfInnWords {
    std::string GreetingBeforePrice;
    std::string GreetingAfterPrice;
    std::string FurtherLine;
    std::string StayChoice;
    std::string CancelChoice;
};

class TLcfVocabulary : public TCatalogBaseItem {
public:
    static constexpr int kShopStyles = 3;
    static constexpr int kInnStyles = 2;

    TLcfVocabulary() { TLcfVocabulary::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;

    // The text stored under chunk `id` (a VocabularyWord, or a shop or inn
    // word's chunk); an empty string for ids that hold no text.
    [[nodiscard]] const std::string& Word(int id) const;
    void SetWord(int id, std::string text);

    // The word set of shop style 0..2 / inn style 0..1; nullptr otherwise.
    [[nodiscard]] const TLcfShopWords* ShopWords(int style) const;
    [[nodiscard]] const TLcfInnWords* InnWords(int style) const;

private:
    // The storage of chunk `id`, or nullptr.
    std::string* Slot(int id);

    std::array<std::string, 154> words_;
    std::array<TLcfShopWords, kShopStyles> shops_;
    std::array<TLcfInnWords, kInnStyles> inns_;
};

}  // namespace vandrel
