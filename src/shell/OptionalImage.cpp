/*
 * Loads an image that may be absent. A missing file or a load exception leaves the sheet empty and
 * reports one line naming the folder and file through the game files' notice, instead of failing.
 */
#include "shell/OptionalImage.h"

#include <string>

#include "platform/Exception.h"

namespace vandrel::shell {

namespace {

// Appended piece by piece: GCC 12 at -O3 reports an overlap inside
// `"text" + std::string(...)` that cannot happen.
std::string NotShown(std::string_view name, std::string_view folder, std::string_view why) {
    std::string line = "image \"";
    line.append(folder);
    line += PathDelimiter;
    line.append(name);
    line += "\" not shown: ";
    line.append(why);
    return line;
}

}  // namespace

bool LoadOptionalImage(TOrvaleSheet& sheet, const GameFiles& files, std::string_view name, std::string_view folder) {
    // Freed first, so every false return, including the no-file case, leaves the sheet empty.
    sheet.FreePixels();
    const std::string path = files.FindGameFile(name, folder, ImageExtensions);
    if (path.empty()) {
        files.Notice(NotShown(name, folder, "no such file"));
        return false;
    }
    try {
        sheet.AutoSize = true;
        sheet.LoadFromFile(path, true);
        return true;
    } catch (const Exception& error) {
        sheet.FreePixels();
        files.Notice(NotShown(name, folder, error.what()));
        return false;
    }
}

}  // namespace vandrel::shell
