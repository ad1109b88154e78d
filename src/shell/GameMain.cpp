#include "shell/GameMain.h"

#include <ostream>

#include "platform/Version.h"

namespace vandrel::shell {

int RunPlayer(int, char**, std::ostream& out, std::ostream&) {
    out << "vandrel " << platform::kVersion << "\n";
    return 0;
}

}  // namespace vandrel::shell
