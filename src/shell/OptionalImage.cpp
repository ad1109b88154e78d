#include "shell/OptionalImage.h"

#include <string>

#include "platform/Exception.h"

namespace vandrel::shell {

namespace {

std::string Quoted(std::string_view name, std::string_view folder) {
    return "\"" + std::string(folder) + PathDelimiter + std::string(name) + "\"";
}

}  // namespace

bool LoadOptionalImage(TOrvaleSheet& sheet, const GameFiles& files, std::string_view name, std::string_view folder) {
    sheet.FreePixels();
    const std::string path = files.FindGameFile(name, folder, ImageExtensions);
    if (path.empty()) {
        files.Notice("image " + Quoted(name, folder) + " not shown: no such file");
        return false;
    }
    try {
        sheet.AutoSize = true;
        sheet.LoadFromFile(path, true);
        return true;
    } catch (const Exception& error) {
        sheet.FreePixels();
        files.Notice("image " + Quoted(name, folder) + " not shown: " + error.what());
        return false;
    }
}

}  // namespace vandrel::shell
