#include <ostream>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

int RunRenderText(const Arguments&, std::ostream&, std::ostream& err) {
    err << "vandrel-kit: render-text is not available yet\n";
    return 2;
}

}  // namespace vandrel::kit
