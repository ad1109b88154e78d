#pragma once
// The game state of a battle without its scene, for the benchmarks of the
// battle's logic: a database the benchmark fills, the actors, party,
// teleport list and troop 1 made from it, and no drawing or sound.

#include <filesystem>
#include <memory>
#include <optional>

#include "data/DataBaseObj.h"
#include "platform/HeadlessAudio.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/Random.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel::bench {

// Troop 1: `count` of monster 1 in a row.
inline void AddRowOfMonsterOne(TLcfGameDatabase& database, int count) {
    TLcfMonGroupItem& troop = database.Troops().Obtain(1);
    for (int i = 0; i < count; ++i) {
        TLcfMonGroupMonsterItem& member = troop.Members.Append();
        member.MonsterId = 1;
        member.X = 30 * i;
        member.Y = 120;
    }
}

struct BattleWorld {
    // `fill` makes the database before anything is read from it.
    template <typename Fill>
    explicit BattleWorld(Fill fill)
        : files(std::filesystem::temp_directory_path().string(), std::nullopt,
                shell::UserFolders{"/nonexistent", "/nonexistent"}),
          cantrel(std::make_unique<platform::HeadlessAudio>()),
          system(database, cantrel, files, glyphs),
          random(1),
          context(database, system, random) {
        fill(database);
        system.Scene = SceneNumber::Battle;
        actors = std::make_unique<TLcfgPlayer>(context);
        context.Actors = actors.get();
        party = std::make_unique<TLcfgPartyInfo>(context);
        context.Party = party.get();
        teleport = std::make_unique<TLcfgTeleport>(context);
        context.Teleport = teleport.get();
        troop = std::make_unique<TLcfgMonster>(context);
        context.Troop = troop.get();
        troop->SetUp(1);
    }

    TLcfGameDatabase database;
    BoxGlyphs glyphs{false};
    shell::GameFiles files;
    shell::Cantrel cantrel;
    TLcfgSystem system;
    TRandom random;
    TLcfgGameContext context;
    std::unique_ptr<TLcfgPlayer> actors;
    std::unique_ptr<TLcfgPartyInfo> party;
    std::unique_ptr<TLcfgTeleport> teleport;
    std::unique_ptr<TLcfgMonster> troop;
};

}  // namespace vandrel::bench
