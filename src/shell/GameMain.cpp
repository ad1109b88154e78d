/*
 * Runs the player for one command line and returns its exit status: a parse error, help or version
 * ends it at once; otherwise start-up builds the game state, a message box reports start-up or
 * display failures, and the display host runs the frame loop. Both kinds of failure use the same
 * message box, chosen by the headless option and the error stream.
 */
#include "shell/GameMain.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/ErrorHandler.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/Version.h"
#include "shell/CommandLine.h"
#include "shell/DisplayHost.h"
#include "shell/Startup.h"

namespace vandrel::shell {

int RunPlayer(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::string programName = argc > 0 ? argv[0] : "vandrel";
    // Skips argv[0] when it exists, so the parser sees only the options; an argc of 0 gives an
    // empty list.
    const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parsed.Error.empty()) {
        err << "vandrel: " << parsed.Error << "\nTry \"" << programName << " --help\".\n";
        // Status 2 marks a malformed command line.
        return 2;
    }
    if (parsed.Options.ShowHelp) {
        out << UsageText(programName);
        return 0;
    }
    if (parsed.Options.ShowVersion) {
        out << "vandrel " << platform::kVersion << "\n";
        return 0;
    }

    auto created = Startup::Create(parsed.Options, platform::ExecutablePath(), platform::CurrentDirectory(),
                                   UserFolders::FromEnvironment());
    const auto messageBox = DisplayHost::CreateMessageBox(parsed.Options.Headless, err);
    if (const auto* error = std::get_if<StartupError>(&created)) {
        messageBox->ShowError(Messages::StartupCaption, error->Message);
        return error->ExitStatus;
    }
    const std::unique_ptr<Startup> startup = std::move(std::get<std::unique_ptr<Startup>>(created));

    std::unique_ptr<DisplayHost> host;
    try {
        host = std::make_unique<DisplayHost>(startup->Options(), startup->GameTitle, *messageBox);
    } catch (...) {
        // Any exception from opening the display becomes a reported failure whose status is
        // returned.
        return platform::ReportFailure(*messageBox, startup->GameTitle, std::current_exception());
    }
    // The loop reads the host's drawing and input objects through the captured pointer when it
    // runs, not when the lambda is built.
    return host->Run([&host] { RunEmptyFrameLoop(host->Draw(), host->Input()); });
}

}  // namespace vandrel::shell
