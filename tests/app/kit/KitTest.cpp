/*
 * Checks how RunKit dispatches its arguments. Help and version print to out with status 0, while a
 * missing or unknown command prints usage or an error to err with status 2.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {
namespace {

struct KitCase {
    const char* name;
    Arguments args;
    int status;
    const char* outContains;
    const char* errContains;
};

TEST(Kit, DispatchesCommandsAndReportsMisuse) {
    const KitCase cases[] = {
        {"no command", {}, 2, "", "usage: vandrel-kit"},
        {"help", {"--help"}, 0, "usage: vandrel-kit", ""},
        {"version", {"--version"}, 0, "vandrel-kit 0.", ""},
        {"unknown", {"frobnicate"}, 2, "", "unknown command \"frobnicate\""},
    };
    for (const KitCase& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunKit(c.args, out, err), c.status) << c.name;
        // An empty expectation always matches, since finding an empty string gives 0, so each case
        // checks only the stream it names.
        EXPECT_NE(out.str().find(c.outContains), std::string::npos) << c.name << ": " << out.str();
        EXPECT_NE(err.str().find(c.errContains), std::string::npos) << c.name << ": " << err.str();
    }
}

}  // namespace
}  // namespace vandrel::kit
