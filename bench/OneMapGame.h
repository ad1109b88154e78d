#pragma once
// The smallest game folder a scene's benchmark can start: the database it
// fills, and a map tree whose party starts on map 1.

#include <filesystem>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace vandrel::bench {

// Saves `database`, with members 1 to 4 starting, into `folder` as a game
// whose party starts on map 1; `writeMap` writes that map too, empty.
inline void SaveGameOnMapOne(const std::filesystem::path& folder, TLcfGameDatabase& database, bool writeMap) {
    database.System().SetStartingMembers({1, 2, 3, 4});
    database.Save((folder / TLcfGameDatabase::kFileName).string());
    TLcfMapIndex tree;
    tree.Obtain(1);
    tree.StartPosition.PartyMapId = 1;
    tree.Save((folder / TLcfMapIndex::kFileName).string());
    if (!writeMap) return;
    TLcfMap map;
    map.ResizeLayers();
    map.SaveToFile((folder / "Map0001.lmu").string());
}

}  // namespace vandrel::bench
