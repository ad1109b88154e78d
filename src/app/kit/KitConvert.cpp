#include <ostream>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

int RunConvert(const Arguments&, std::ostream&, std::ostream& err) {
    err << "vandrel-kit: convert is not available yet\n";
    return 2;
}

}  // namespace vandrel::kit
