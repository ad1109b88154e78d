#pragma once
// The smallest game folder a scene's benchmark can start: the database it
// fills, and a map tree whose party starts on map 1.

#include <filesystem>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel::bench {

// Members 1 to `count` as `AddMembers` makes them, each with a title and
// face `id` of the face sheet "Faces" (which `WriteFaceSheet` writes).
inline void AddMembersWithFaces(TLcfGameDatabase& database, int count) {
    AddMembers(database, count);
    for (int id = 1; id <= count; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.Title = "Title";
        actor.FaceName = "Faces";
        actor.FaceIndex = id;
    }
}

inline void WriteFaceSheet(const std::filesystem::path& folder) {
    WriteSheet(folder / "FaceSet/Faces.bmp", 192, 192, false);
}

// Item `id` with a name and a help line of realistic length; the caller
// gives it its kind and numbers.
inline TLcfItemItem& AddNamedItem(TLcfGameDatabase& database, int id) {
    TLcfItemItem& item = database.Items().Obtain(id);
    item.Name = "Item number " + std::to_string(id);
    item.Description = "What item " + std::to_string(id) + " is good for";
    return item;
}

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
