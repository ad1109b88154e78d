/*
 * Walks the database, the map tree and each map, and reports each file name they hold to a
 * visitor, together with a readable description of where it appears, its folder and the extensions
 * it may have. FileWalk carries the visitor and a scratch move route; its top-level walks go
 * through entries, event scripts line by line, and move routes. FindMissingFiles drives all three
 * walks with a visitor that looks each folder and name pair up once in the game files and collects
 * the misses by folder, which DescribeMissingFiles turns into one message.
 */
#include "script/NamedFiles.h"

#include "data/LD_System.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "script/EventCode.h"

namespace vandrel {
namespace {

// Holds the visitor by reference, so a walk must end before the visitor does. commandRoute_ is
// reused for each move route command decoded from a script.
class FileWalk {
public:
    explicit FileWalk(const NamedFileVisitor& visit) : visit_(visit) {}

    void Image(const std::string& where, const std::string& name, const char* folder) {
        Visit(where, name, folder, shell::ImageExtensions);
    }
    void Music(const std::string& where, const std::string& name) {
        // A name equal to kOffFileName is never reported, and Visit drops empty names.
        if (name != kOffFileName) Visit(where, name, "Music", shell::MusicExtensions);
    }
    void Sound(const std::string& where, const std::string& name) {
        if (name != kOffFileName) Visit(where, name, "Sound", shell::SoundExtensions);
    }

    void Database(const TLcfGameDatabase& database) {
        // Each description starts with this prefix and then the entry's database id; system music
        // and sound slots are numbered from 1.
        const std::string db = "VANDREL.ldb: ";
        const TLcfSystem& system = database.System();
        Image(db + "boat", system.BoatSheet, "CharSet");
        Image(db + "ship", system.ShipSheet, "CharSet");
        Image(db + "airship", system.AirshipSheet, "CharSet");
        Image(db + "title", system.TitlePicture, "Title");
        Image(db + "game over", system.GameOverPicture, "GameOver");
        Image(db + "system graphic", system.SystemGraphic, "System");
        for (int i = 0; i < TLcfSystem::kMusicCount; ++i) {
            Music(db + "system music " + std::to_string(i + 1), system.SystemMusic(i).FileName);
        }
        for (int i = 0; i < TLcfSystem::kSoundCount; ++i) {
            Sound(db + "system sound " + std::to_string(i + 1), system.SystemSound(i).FileName);
        }
        Image(db + "test battle", system.TestBattleBackground, "Backdrop");
        for (int i = 0; i < database.Actors().Count(); ++i) {
            const TLcfPlayerItem& actor = *database.Actors().Items(i);
            const std::string where = db + "actor " + std::to_string(actor.Id);
            Image(where + " character sheet", actor.CharSetName, "CharSet");
            Image(where + " face", actor.FaceName, "FaceSet");
        }
        for (int i = 0; i < database.Skills().Count(); ++i) {
            const TLcfSkillItem& skill = *database.Skills().Items(i);
            Sound(db + "skill " + std::to_string(skill.Id) + " sound", skill.Sound.FileName);
        }
        for (int i = 0; i < database.Monsters().Count(); ++i) {
            const TLcfMonsterItem& monster = *database.Monsters().Items(i);
            Image(db + "monster " + std::to_string(monster.Id) + " picture", monster.PictureName, "Monster");
        }
        for (int i = 0; i < database.Troops().Count(); ++i) {
            const TLcfMonGroupItem& troop = *database.Troops().Items(i);
            for (int k = 0; k < troop.Pages.Count(); ++k) {
                const TLcfBattleEventPageItem& page = *troop.Pages.Items(k);
                // Troop pages and common events contribute the files named by their script lines.
                Script(db + "troop " + std::to_string(troop.Id) + " page " + std::to_string(page.Id), page.Script);
            }
        }
        for (int i = 0; i < database.Terrains().Count(); ++i) {
            const TLcfGroundItem& terrain = *database.Terrains().Items(i);
            Image(db + "terrain " + std::to_string(terrain.Id) + " battle background", terrain.BattleBackground,
                  "Backdrop");
        }
        for (int i = 0; i < database.Animations().Count(); ++i) {
            const TLcfAnimationItem& animation = *database.Animations().Items(i);
            const std::string where = db + "battle animation " + std::to_string(animation.Id);
            Image(where + " picture", animation.SheetName, "Battle");
            for (int k = 0; k < animation.Timings.Count(); ++k) {
                // All timing sounds of one animation share the same description, with no timing
                // number.
                Sound(where + " timing sound", animation.Timings.Items(k)->Sound.FileName);
            }
        }
        for (int i = 0; i < database.ChipSets().Count(); ++i) {
            const TLcfChipSetItem& chipSet = *database.ChipSets().Items(i);
            Image(db + "tileset " + std::to_string(chipSet.Id) + " picture", chipSet.PictureName, "ChipSet");
        }
        for (int i = 0; i < database.CommonEvents().Count(); ++i) {
            const TLcfCommonEventItem& event = *database.CommonEvents().Items(i);
            Script(db + "common event " + std::to_string(event.Id), event.Script);
        }
    }

    void Tree(const TLcfMapIndex& tree) {
        for (int i = 0; i < tree.Count(); ++i) {
            const TLcfMapIndexItem& entry = *tree.Items(i);
            const std::string where = std::string("VANDREL.lmt: map ").append(std::to_string(entry.Id));
            // Only maps set to play music, and only battle backgrounds of the picture setting,
            // name a file; other settings are skipped.
            if (entry.MapMusicSetting() == TMapMusicSetting::Play) Music(where + " music", entry.Music.FileName);
            if (entry.MapBattleBackSetting() == TMapBattleBackSetting::Picture) {
                Image(where + " battle background", entry.BattleBackName, "Backdrop");
            }
        }
    }

    // `where` is the caller's prefix, such as a map file name followed by ": ", and each
    // description continues directly after it.
    void Map(const std::string& where, const TLcfMap& map) {
        // The panorama name counts only while the panorama is enabled.
        if (map.PanoramaEnabled) Image(where + "panorama", map.PanoramaName, "Panorama");
        for (int e = 0; e < map.Events.Count(); ++e) {
            const TLcfEventItem& event = *map.Events.Items(e);
            for (int p = 0; p < event.Pages.Count(); ++p) {
                const TLcfEventPageItem& page = *event.Pages.Items(p);
                const std::string at = where + "event " + std::to_string(event.Id) + " page " + std::to_string(page.Id);
                Image(at + " character sheet", page.CharsetName, "CharSet");
                Route(at + " move route", page.MoveRoute);
                Script(at, page.Script);
            }
        }
    }

private:
    void Visit(const std::string& where, const std::string& name, const char* folder, shell::ExtensionList extensions) {
        // Empty names never reach the visitor.
        if (!name.empty()) visit_({where, name, folder, extensions});
    }

    void Route(const std::string& where, const TLcfMoveRoute& route) {
        // Only graphic changes and sound commands name files; every other route command is passed
        // over.
        for (const TLcfMoveRouteItem& command : route.Commands()) {
            switch (static_cast<TMoveRouteCode>(command.Code)) {
                case TMoveRouteCode::ChangeGraphic: Image(where, command.Name, "CharSet"); break;
                case TMoveRouteCode::PlaySound: Sound(where, command.Name); break;
                default: break;
            }
        }
    }

    void Script(const std::string& where, const TLcfEventScriptList& script) {
        // Line numbers in the descriptions count from 1.
        for (int i = 0; i < script.Count(); ++i) Line(where + " line " + std::to_string(i + 1), script.Line(i));
    }

    void Line(const std::string& at, const TLcfEventScriptLine& line) {
        switch (static_cast<TEventCode>(line.Code)) {
            case TEventCode::ChooseFaceGraphic:
            case TEventCode::ChangeActorFace: Image(at, line.Text, "FaceSet"); break;
            case TEventCode::ChangeActorSprite:
            case TEventCode::ChangeVehicleSprite: Image(at, line.Text, "CharSet"); break;
            case TEventCode::ChangeSystemMusic:
            case TEventCode::PlayMusic: Music(at, line.Text); break;
            case TEventCode::ChangeSystemSound:
            case TEventCode::PlaySound: Sound(at, line.Text); break;
            case TEventCode::ChangeWindowSkin: Image(at, line.Text, "System"); break;
            case TEventCode::StartBattle:
                // The backdrop text names a file only when parameter 2 is 1.
                if (line.Param(2) == 1) Image(at, line.Text, "Backdrop");
                break;
            case TEventCode::ChangeBattleBackground: Image(at, line.Text, "Backdrop"); break;
            case TEventCode::ShowPicture: Image(at, line.Text, "Picture"); break;
            case TEventCode::ChangePanorama: Image(at, line.Text, "Panorama"); break;
            case TEventCode::PlayMovie: Visit(at, line.Text, "Movie", shell::MovieExtensions); break;
            case TEventCode::SetMoveRoute:
                // The route is packed into the line's parameters; it is decoded into the shared
                // scratch route and walked like a page's route.
                ReadMoveRoute(line, commandRoute_);
                Route(at, commandRoute_);
                break;
            default: break;
        }
    }

    const NamedFileVisitor& visit_;
    TLcfMoveRoute commandRoute_;
};

}  // namespace

void VisitDatabaseFiles(const TLcfGameDatabase& database, const NamedFileVisitor& visit) {
    // Each call builds a fresh walk around the visitor.
    FileWalk(visit).Database(database);
}

void VisitMapTreeFiles(const TLcfMapIndex& tree, const NamedFileVisitor& visit) { FileWalk(visit).Tree(tree); }

void VisitMapFiles(const std::string& where, const TLcfMap& map, const NamedFileVisitor& visit) {
    FileWalk(visit).Map(where, map);
}

void ReadMoveRoute(const TLcfEventScriptLine& line, TLcfMoveRoute& route) {
    std::vector<std::uint8_t> bytes;
    // Parameters from index 4 on are the route's bytes, each cut to its low 8 bits: parameters 10
    // and 300 give bytes 10 and 44.
    for (int k = 4; k < line.ParamCount(); ++k) bytes.push_back(static_cast<std::uint8_t>(line.Param(k)));
    route.ReplaceFromBytes(bytes);
}

std::size_t MissingFiles::Count() const {
    std::size_t count = 0;
    // The total is the sum of the names held under every folder.
    for (const auto& [folder, names] : ByFolder) count += names.size();
    return count;
}

std::string DescribeMissingFiles(const MissingFiles& missing) {
    const std::size_t count = missing.Count();
    // The noun and verb agree with the count: 1 gives "1 file the game names is", 3 gives "3 files
    // the game names are".
    std::string text = std::to_string(count) + (count == 1 ? " file the game names is " : " files the game names are ");
    text += Messages::MissingFilesHead;
    for (const auto& [folder, names] : missing.ByFolder) {
        // Each folder gets its own indented line, with its names joined by commas and shown
        // through DisplayText.
        text.append("\n  ").append(folder).append(":");
        const char* separator = " ";
        for (const std::string& name : names) {
            text.append(separator).append(platform::DisplayText(name));
            separator = ", ";
        }
    }
    text += "\n";
    text += Messages::MissingFilesHint;
    return text;
}

MissingFiles FindMissingFiles(const shell::GameFiles& files, const TLcfGameDatabase& database,
                              const TLcfMapIndex& tree) {
    MissingFiles missing;
    // A game names the same few files thousands of times; each is looked up once.
    std::set<std::pair<std::string, std::string>> seen;
    const NamedFileVisitor check = [&](const NamedFile& file) {
        // A folder and name pair already seen is skipped, so each pair is looked up at most once.
        if (!seen.emplace(file.Folder, file.Name).second) return;
        // An empty result from FindGameFile counts as missing.
        if (files.FindGameFile(file.Name, file.Folder, file.Extensions).empty()) {
            missing.ByFolder[file.Folder].insert(file.Name);
        }
    };
    VisitDatabaseFiles(database, check);
    VisitMapTreeFiles(tree, check);
    for (int i = 0; i < tree.Count(); ++i) {
        const TLcfMapIndexItem& entry = *tree.Items(i);
        // Areas and non-positive ids have no map file to load.
        if (entry.IsArea() || entry.Id <= 0) continue;
        TLcfMap map;
        map.SetGameFolder(files.GameFolder());
        try {
            map.LoadMap(entry.Id);
        } catch (const Exception&) {
            continue;
        }
        // The map's file name and ": " lead each description from that map.
        VisitMapFiles(TLcfMap::FileNameOf(entry.Id) + ": ", map, check);
    }
    return missing;
}

}  // namespace vandrel
