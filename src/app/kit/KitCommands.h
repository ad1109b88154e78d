#pragma once
// The commands of vandrel-kit. Each takes its own arguments (without the
// command name), writes results to `out` and problems to `err`, and returns
// the process exit status: 0 success, 1 the input has problems, 2 misuse.

#include <iosfwd>
#include <string>
#include <vector>

namespace vandrel::kit {

using Arguments = std::vector<std::string>;

int RunDump(const Arguments& options, std::ostream& out, std::ostream& err);
int RunBuild(const Arguments& options, std::ostream& out, std::ostream& err);
int RunConvert(const Arguments& args, std::ostream& out, std::ostream& err);
int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err);
int RunCheck(const Arguments& options, std::ostream& out, std::ostream& err);
int RunRenderText(const Arguments& args, std::ostream& out, std::ostream& err);
int RunRenderMap(const Arguments& args, std::ostream& out, std::ostream& err);
int RunUnpack(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPack(const Arguments& args, std::ostream& out, std::ostream& err);

// Dispatches `vandrel-kit COMMAND ARGS...`; handles --help and --version.
int RunKit(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace vandrel::kit
