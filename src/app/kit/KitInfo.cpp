#include <ostream>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

int RunInfo(const Arguments&, std::ostream&, std::ostream& err) {
    err << "vandrel-kit: info is not available yet\n";
    return 2;
}

}  // namespace vandrel::kit
