#include <ostream>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

int RunBuild(const Arguments&, std::ostream&, std::ostream& err) {
    err << "vandrel-kit: build is not available yet\n";
    return 2;
}

}  // namespace vandrel::kit
