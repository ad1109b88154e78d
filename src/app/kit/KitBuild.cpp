/*
 * Builds a binary data file from a JSON description. The code page option is taken off first, and
 * then exactly two arguments must remain: the JSON source and the output path. The JSON's "format"
 * string picks a data file kind, and that kind's Build turns the JSON into the bytes written to
 * the output. Usage errors return 2. Bad JSON, a missing or unknown format, a format error and any
 * library exception are written to err and return 1.
 */
#include <ostream>

#include "app/kit/KitCodePage.h"
#include "app/kit/KitCommands.h"
#include "app/kit/KitFormats.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {

int RunBuild(const Arguments& options, std::ostream&, std::ostream& err) {
    Arguments args = options;
    // The game being built is where its settings are.
    const auto folderOfOut = [](const Arguments& rest) { return rest.size() < 2 ? std::string() : FolderOf(rest[1]); };
    // The code page is looked for in the output's folder. With fewer than two arguments there is
    // no output yet, so the folder given is empty.
    if (!TakeCodePage(args, err, folderOfOut)) return 2;
    if (args.size() != 2) {
        err << "usage: vandrel-kit build FILE.json OUT [--codepage NAME]\n";
        return 2;
    }
    const std::string& source = args[0];
    const std::string& target = args[1];
    try {
        const std::vector<std::uint8_t> text = platform::ReadWholeFile(source);
        const Json json = Json::parse(text.begin(), text.end());
        if (!json.is_object() || !json.contains("format") || !json["format"].is_string()) {
            err << "vandrel-kit: " << source << ": no \"format\" member\n";
            return 1;
        }
        // Null for a format name that no kind recognises.
        const DataFileKind* kind = KindOfFormat(json["format"].get<std::string>());
        if (kind == nullptr) {
            err << "vandrel-kit: " << source << ": unknown format \"" << json["format"].get<std::string>() << "\"\n";
            return 1;
        }
        platform::WriteWholeFile(target, kind->Build(json));
        return 0;
    } catch (const Json::parse_error& error) {
        err << "vandrel-kit: " << source << ": " << error.what() << "\n";
        return 1;
    } catch (const JsonFormatError& error) {
        err << "vandrel-kit: " << source << ": " << error.what() << "\n";
        return 1;
    } catch (const Exception& error) {
        // Errors other than the JSON ones, such as a failed read or write, are printed without the
        // source path in front.
        err << "vandrel-kit: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace vandrel::kit
