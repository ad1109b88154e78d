#include <ostream>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

int RunCheck(const Arguments&, std::ostream&, std::ostream& err) {
    err << "vandrel-kit: check is not available yet\n";
    return 2;
}

}  // namespace vandrel::kit
