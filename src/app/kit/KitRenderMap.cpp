// vandrel-kit render-map GAMEDIR MAPID OUT.png [--frame N] [--panorama]
// [--rtp DIR]: the whole map as one picture of (width x 16) x (height x 16)
// pixels, drawn in the order the map screen draws: the panorama (or black),
// the tiles that are not star tiles, the events below and beside the hero,
// the star tiles, the events above the hero. Events show their first page;
// the map's tile substitutions belong to a running game and are not applied.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/kit/KitCommands.h"
#include "app/kit/KitErrors.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "orvale/OrvalePng.h"
#include "orvale/OrvaleSheet.h"
#include "platform/FileSystem.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_ChipSet.h"
#include "shell/GameFolder.h"

namespace vandrel::kit {
namespace {

constexpr const char* kUsage =
    "usage: vandrel-kit render-map GAMEDIR MAPID OUT.png [--frame N] [--panorama] [--rtp DIR]\n"
    "  draws the whole map at animation frame counter N (default 0), with its panorama\n"
    "  behind the tiles when --panorama is given (else black)\n";

constexpr int kTile = TLcfChipSetGraphic::kTileSize;
// The editor's largest map; a larger one would make a picture of hundreds of
// megabytes.
constexpr int kLargestSide = 500;
// A page marked translucent draws its character at this level.
constexpr int kTranslucentLevel = 3;

struct Options {
    std::string folder;
    std::string mapId;
    std::string output;
    int frame = 0;
    bool panorama = false;
    std::optional<std::string> runtimePackage;
};

// A whole number of at most nine digits, or nothing.
std::optional<int> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

std::optional<Options> ParseOptions(const Arguments& args, std::ostream& err) {
    Options options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--panorama") {
            options.panorama = true;
        } else if (arg == "--frame") {
            const std::optional<int> frame = i + 1 < args.size() ? WholeNumber(args[i + 1]) : std::nullopt;
            if (!frame) {
                err << "vandrel-kit: --frame needs a frame counter from 0 to 999999999\n";
                return std::nullopt;
            }
            options.frame = *frame;
            ++i;
        } else if (arg == "--rtp") {
            if (i + 1 >= args.size()) {
                err << "vandrel-kit: --rtp needs a folder\n";
                return std::nullopt;
            }
            options.runtimePackage = args[++i];
        } else if (arg.size() > 2 && arg.starts_with("--")) {
            err << "vandrel-kit: unknown option " << arg << "\n";
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) return std::nullopt;
    options.folder = positional[0];
    options.mapId = positional[1];
    options.output = positional[2];
    return options;
}

// One event as its first page shows it.
struct Figure {
    const TLcfEventPageItem* page = nullptr;
    int x = 0;
    int y = 0;
    int layer = 0;
    // Where the character stands: the centre of its tile's bottom edge.
    [[nodiscard]] int ScreenX() const { return x * kTile + kTile / 2; }
    [[nodiscard]] int ScreenY() const { return y * kTile + kTile; }
};

int Wrap(int value, int size) {
    const int rest = value % size;
    return rest < 0 ? rest + size : rest;
}

class MapPainter {
public:
    MapPainter(const shell::GameFiles& files, const TLcfGameDatabase& database, const TLcfMap& map,
               const TLcfChipSetItem& chipSet, int frame)
        : files_(files),
          database_(database),
          map_(map),
          chipSet_(chipSet),
          frame_(frame),
          tiles_(files),
          sprites_(files) {}

    TOrvaleBoard Paint(bool withPanorama) {
        TOrvaleBoard board(map_.Width * kTile, map_.Height * kTile);
        board.Clear();
        if (withPanorama) DrawPanorama(board);
        tiles_.SetTileset(&chipSet_);
        tiles_.SetTransparent(true);
        sprites_.Transparent = true;

        const std::vector<Figure> figures = Figures();
        DrawTiles(board, false);
        for (const Figure& figure : figures) {
            if (figure.layer <= 1) DrawFigure(board, figure);
        }
        DrawTiles(board, true);
        for (const Figure& figure : figures) {
            if (figure.layer == 2) DrawFigure(board, figure);
        }
        return board;
    }

private:
    // The picture repeats from the map's top-left corner; the map is drawn
    // over it, so it shows only where tiles let it through.
    void DrawPanorama(TOrvaleBoard& board) {
        if (!map_.PanoramaEnabled || map_.PanoramaName.empty()) return;
        TOrvaleSheet sheet;
        sheet.AutoSize = true;
        sheet.LoadFromFile(files_.RequireGameFile(map_.PanoramaName, "Panorama", shell::ImageExtensions), true);
        if (sheet.Width() < 1 || sheet.Height() < 1) return;
        sheet.RebuildColorTable();
        for (int y = 0; y < board.Height(); y += sheet.Height()) {
            for (int x = 0; x < board.Width(); x += sheet.Width()) board.DrawSheet(x, y, sheet, sheet.GetBounds());
        }
    }

    // The first pass draws each cell's lower and upper tile unless they are
    // star tiles; the second draws every lower star tile, then every upper
    // one, above the characters of the hero's level.
    void DrawTiles(TOrvaleBoard& board, bool stars) {
        const auto draw = [&](bool lower, bool upper) {
            for (int y = 0; y < map_.Height; ++y) {
                for (int x = 0; x < map_.Width; ++x) {
                    const int lowerId = map_.LowerTile(x, y);
                    const int upperId = map_.UpperTile(x, y);
                    if (lower && IsStar(chipSet_.LowerFlagsOfTile(lowerId)) == stars) DrawTile(board, x, y, lowerId);
                    if (upper && IsStar(chipSet_.UpperFlagsOfTile(upperId)) == stars) DrawTile(board, x, y, upperId);
                }
            }
        };
        if (!stars) {
            draw(true, true);
        } else {
            draw(true, false);
            draw(false, true);
        }
    }

    static bool IsStar(std::uint8_t flags) { return (flags & ChipFlag::Star) != 0; }
    void DrawTile(TOrvaleBoard& board, int x, int y, int id) {
        tiles_.DrawTile(board, x * kTile, y * kTile, id, frame_);
    }

    // Every event with a page, on layers 0 to 2, in the map screen's order:
    // by layer, then from the top down, then from the left; ties keep the
    // map's order.
    std::vector<Figure> Figures() const {
        std::vector<Figure> figures;
        for (int i = 0; i < map_.Events.Count(); ++i) {
            const TLcfEventItem& event = *map_.Events.Items(i);
            if (event.Pages.Count() == 0) continue;
            const TLcfEventPageItem& page = *event.Pages.Items(0);
            if (page.Layer > 2) continue;
            Figure figure{&page, event.X, event.Y, page.Layer};
            if (map_.LoopsHorizontally()) figure.x = Wrap(figure.x, map_.Width);
            if (map_.LoopsVertically()) figure.y = Wrap(figure.y, map_.Height);
            figures.push_back(figure);
        }
        std::stable_sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.ScreenY() != b.ScreenY()) return a.ScreenY() < b.ScreenY();
            return a.ScreenX() < b.ScreenX();
        });
        return figures;
    }

    // Characters beside the hero sink into terrain with a bush depth.
    int DrawingStyle(const Figure& figure) const {
        if (figure.layer != 1) return 0;
        const TLcfGroundItem* terrain =
            database_.Terrains().Find(chipSet_.TerrainOfTile(map_.LowerTile(figure.x, figure.y)));
        return terrain != nullptr ? terrain->CharacterDrawing : 0;
    }

    void DrawFigure(TOrvaleBoard& board, const Figure& figure) {
        const TLcfEventPageItem& page = *figure.page;
        const int level = page.Translucent != 0 ? kTranslucentLevel : 0;
        if (page.CharsetName.empty()) {
            tiles_.SetOpacityLevel(level);
            tiles_.DrawTile(board, figure.ScreenX() - kTile / 2, figure.ScreenY() - kTile, 10000 + page.CharsetIndex,
                            frame_);
            tiles_.SetOpacityLevel(0);
            return;
        }
        const int sheet = sprites_.AcquireCharSet(page.CharsetName);
        sprites_.TransparencyLevel = level;
        const int style = DrawingStyle(figure);
        // On a looping axis the part of a sprite that leaves one edge comes
        // back at the other, so the picture joins up when repeated.
        const int width = board.Width();
        const int height = board.Height();
        for (int dy : {0, height}) {
            if (dy != 0 && !map_.LoopsVertically()) continue;
            for (int dx : {-width, 0, width}) {
                if (dx != 0 && !map_.LoopsHorizontally()) continue;
                sprites_.DrawCharacter(board, figure.ScreenX() + dx, figure.ScreenY() + dy, style, page.Pattern,
                                       page.Direction, page.CharsetIndex, sheet);
            }
        }
    }

    const shell::GameFiles& files_;
    const TLcfGameDatabase& database_;
    const TLcfMap& map_;
    const TLcfChipSetItem& chipSet_;
    int frame_;
    TLcfChipSetGraphic tiles_;
    TLcfCharSetGraphic sprites_;
};

}  // namespace

int RunRenderMap(const Arguments& args, std::ostream&, std::ostream& err) {
    const std::optional<Options> options = ParseOptions(args, err);
    if (!options) {
        err << kUsage;
        return 2;
    }
    if (!platform::IsDirectory(options->folder)) {
        err << "vandrel-kit: " << options->folder << ": not a folder\n";
        return 2;
    }
    const std::optional<int> mapId = WholeNumber(options->mapId);
    if (!mapId || *mapId < 1) {
        err << "vandrel-kit: the map id must be a whole number from 1 to 999999999, not \"" << options->mapId << "\"\n";
        return 2;
    }

    std::string stage = TLcfMapIndex::kFileName;
    try {
        const shell::GameFiles files(options->folder, options->runtimePackage, shell::UserFolders::FromEnvironment());
        TLcfMapIndex tree;
        tree.Load(files.GameFolder());
        const TLcfMapIndexItem* entry = tree.Find(*mapId);
        if (entry == nullptr) {
            err << "vandrel-kit: map " << *mapId << " is not in the map tree\n";
            return 2;
        }
        if (entry->IsArea()) {
            err << "vandrel-kit: " << *mapId << " is an area of map " << entry->ParentId << ", not a map\n";
            return 2;
        }
        stage = TLcfMap::FileNameOf(*mapId);
        if (!platform::IsRegularFile(files.GameFilePath(stage))) {
            err << "vandrel-kit: map " << *mapId << " has no file " << stage << "\n";
            return 2;
        }

        stage = TLcfGameDatabase::kFileName;
        TLcfGameDatabase database;
        database.Load(files.GameFolder());

        stage = TLcfMap::FileNameOf(*mapId);
        TLcfMap map;
        map.SetGameFolder(files.GameFolder());
        map.LoadMap(*mapId);
        if (map.Width < 1 || map.Height < 1) {
            err << "vandrel-kit: " << stage << ": the map has no cells (" << map.Width << " x " << map.Height << ")\n";
            return 1;
        }
        if (map.Width > kLargestSide || map.Height > kLargestSide) {
            err << "vandrel-kit: " << stage << ": the map is " << map.Width << " x " << map.Height
                << " tiles, larger than the " << kLargestSide << " x " << kLargestSide << " that can be drawn\n";
            return 1;
        }
        const TLcfChipSetItem& chipSet = database.ChipSets().ChipSet(map.ChipSetId);

        MapPainter painter(files, database, map, chipSet, options->frame);
        const TOrvaleBoard board = painter.Paint(options->panorama);
        stage = options->output;
        platform::WriteWholeFile(options->output,
                                 EncodeRgb565Png(board.Pixels(), board.Width(), board.Height(), board.Pitch()));
        return 0;
    } catch (...) {
        return ReportFailure(err, stage);
    }
}

}  // namespace vandrel::kit
