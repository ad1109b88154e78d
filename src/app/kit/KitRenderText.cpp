/*
 * Draws one or more lines of text inside a message window taken from a system graphic skin, and
 * writes the result as a PNG. ParseOptions collects the flags and the three positional arguments.
 * RunRenderText then sets the game code page, converts the text into it, and splits the text on
 * the two-character sequence backslash-n. It sizes a paletted sheet from the widest line, draws
 * the window and each line, copies the sheet to a board, enlarges that board by the scale factor
 * and encodes it. The code page has to be set before GameText runs, because the conversion reads
 * the game code page.
 */
#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "app/kit/KitCommands.h"
#include "app/kit/KitErrors.h"
#include "orvale/OrvalePng.h"
#include "orvale/OrvaleSheet.h"
#include "platform/FileSystem.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/TextCodec.h"
#include "resources/GR_System.h"

namespace vandrel::kit {
namespace {

constexpr const char* kUsage =
    "usage: vandrel-kit render-text [--colour N] [--mincho] [--tile] [--scale N] [--codepage NAME] SKIN TEXT OUT.png\n"
    "  SKIN is a system graphic file or \"default\" for the built-in one; TEXT is UTF-8 or\n"
    "  in the code page (Shift-JIS unless --codepage names another), \"\\n\" starts a new line,\n"
    "  \"$A\" to \"$z\" draw the special glyphs.\n";

struct Options {
    int colour = 0;
    bool mincho = false;
    bool tile = false;
    int scale = 1;
    std::optional<std::string> codePage;
    std::vector<std::string> positional;
};

// A whole number from `min` to `max`, or nothing.
std::optional<int> ParseNumber(const std::string& text, int min, int max) {
    // Four digits at most keeps std::stoi far from overflow, and the range check below does the
    // real limiting; "0020", for example, passes as 20.
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<Options> ParseOptions(const Arguments& args, std::ostream& err) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--mincho") {
            options.mincho = true;
        } else if (arg == "--tile") {
            options.tile = true;
        } else if (arg == "--colour" || arg == "--scale") {
            // The two options share one path: a colour must be 0 to 19 and a scale 1 to 8, and a
            // missing or out-of-range value names which of the two was wanted.
            const bool colour = arg == "--colour";
            const std::optional<int> value =
                i + 1 < args.size() ? ParseNumber(args[i + 1], colour ? 0 : 1, colour ? 19 : 8) : std::nullopt;
            if (!value) {
                err << "vandrel-kit: " << arg
                    << (colour ? " needs a colour from 0 to 19\n" : " needs a factor from 1 to 8\n");
                return std::nullopt;
            }
            (colour ? options.colour : options.scale) = *value;
            ++i;
        } else if (arg == "--codepage") {
            if (i + 1 >= args.size()) {
                err << "vandrel-kit: --codepage needs a code page, such as 1252\n";
                return std::nullopt;
            }
            // The name is stored as given; RunRenderText finds out whether it is a known code
            // page.
            options.codePage = args[++i];
        } else if (arg.size() > 2 && arg.starts_with("--")) {
            err << "vandrel-kit: unknown option " << arg << "\n";
            return std::nullopt;
        } else {
            options.positional.push_back(arg);
        }
    }
    // Any count other than SKIN, TEXT and OUT.png fails with no message of its own, so the caller
    // prints only the usage.
    if (options.positional.size() != 3) return std::nullopt;
    return options;
}

// The text as the game stores it: UTF-8 is converted, anything else is
// taken as in the code page already.
std::optional<std::string> GameText(const std::string& text) {
    // Bytes that are not valid UTF-8 pass through unchanged; plain ASCII is valid UTF-8 and so
    // goes through the conversion. RunRenderText treats an empty result as a character the code
    // page cannot encode.
    if (!platform::IsValidUtf8(text)) return text;
    return platform::GameCodePage().FromUtf8(text);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        // This searches for a literal backslash followed by n, not for a newline character.
        // "ab\ncd" typed that way gives "ab" and "cd", and a trailing "\n" leaves an empty last
        // line that still adds 16 pixels of height.
        const std::size_t at = text.find("\\n", start);
        lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return lines;
        start = at + 2;
    }
}

}  // namespace

int RunRenderText(const Arguments& args, std::ostream&, std::ostream& err) {
    const std::optional<Options> options = ParseOptions(args, err);
    if (!options) {
        err << kUsage;
        return 2;
    }
    // Without --codepage a default-constructed CodePage is used, so only a named page can fail to
    // resolve.
    const std::optional<platform::CodePage> page =
        options->codePage ? platform::CodePage::Named(*options->codePage) : platform::CodePage();
    if (!page) {
        err << "vandrel-kit: unknown code page \"" << *options->codePage
            << "\"; give a Windows code page number such as 1252 or a name iconv knows\n";
        return 2;
    }
    platform::SetGameCodePage(*page, options->codePage ? platform::CodePageSource::Setting
                                                       : platform::CodePageSource::Default);
    const std::string& skin = options->positional[0];
    const std::string& output = options->positional[2];
    const std::optional<std::string> text = GameText(options->positional[1]);
    if (!text) {
        err << "vandrel-kit: the text holds a character that "
            << (page->IsShiftJis() ? std::string("Shift-JIS") : "code page " + page->Name()) << " cannot encode\n";
        return 1;
    }
    // The file that ReportFailure blames: the skin while loading and drawing, and the output once
    // writing begins.
    const std::string* stage = &skin;
    try {
        platform::FreeTypeGlyphs glyphs;
        TLcfSystemGraphic graphic(glyphs);
        graphic.LoadSkinFile(skin == "default" ? std::string() : skin);
        graphic.BackgroundMode = options->tile ? 1 : 0;
        graphic.SetFont(options->mincho ? 1 : 0);

        const std::vector<std::string> lines = SplitLines(*text);
        int textWidth = 0;
        for (const std::string& line : lines) textWidth = std::max(textWidth, TLcfSystemGraphic::TextWidth(line));
        // The widest line plus an 8-pixel margin on each side, but never less than 32; a widest
        // line of 100 pixels gives 116.
        const int width = std::max(textWidth + 16, 32);
        // Each line takes 16 pixels, plus 16 for the margins, so two lines give 48; line i is
        // drawn at y = 8 + 16i.
        const int height = 16 * static_cast<int>(lines.size()) + 16;
        TOrvaleSheet sheet;
        sheet.SetSize(width, height);
        sheet.Palette = graphic.Skin.Palette;
        graphic.DrawWindow(sheet, 0, 0, width, height);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            graphic.DrawText(sheet, 8, 8 + 16 * static_cast<int>(i), options->colour, lines[i]);
        }
        sheet.RebuildColorTable();

        TOrvaleBoard board(width, height);
        board.DrawSheet(0, 0, sheet, sheet.GetBounds());
        // The enlarged board is the scale factor times each side, so scale 3 on 116 x 48 gives 348
        // x 144; PresentTo fills its bounds from the unscaled board.
        TOrvaleBoard scaled(width * options->scale, height * options->scale);
        board.PresentTo(scaled, scaled.GetBounds());
        stage = &output;
        platform::WriteWholeFile(output,
                                 EncodeRgb565Png(scaled.Pixels(), scaled.Width(), scaled.Height(), scaled.Pitch()));
        return 0;
    } catch (...) {
        return ReportFailure(err, *stage);
    }
}

}  // namespace vandrel::kit
