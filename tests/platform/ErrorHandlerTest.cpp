/*
 * Checks that FailureMessage turns each kind of captured exception into a message, or into none.
 * It also checks that ReportFailure writes that message through a message box and returns the exit
 * status.
 */
#include "platform/ErrorHandler.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "platform/Exception.h"

namespace vandrel::platform {
namespace {

// A read error shows a fixed text rather than its detail, and EAbort gives no message. A
// ControlFlow that nothing caught shows its own name, and a thrown int gives "Unknown error".
TEST(ErrorHandlerTest, MessageOfEachKindOfFailure) {
    struct Case {
        std::string Name;
        std::exception_ptr Failure;
        std::optional<std::string> Message;
    };
    const std::vector<Case> cases = {
        {"game error", std::make_exception_ptr(Exception("Events Call Limit Exceeded")), "Events Call Limit Exceeded"},
        {"read error", std::make_exception_ptr(EReadError("offset 12")), "Stream read error"},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), "Out of memory"},
        {"silent abort", std::make_exception_ptr(EAbort()), std::nullopt},
        {"control flow nothing stopped", std::make_exception_ptr(ControlFlow("Reset")), "Reset"},
        {"library error", std::make_exception_ptr(std::runtime_error("boom")), "boom"},
        {"not an exception", std::make_exception_ptr(42), "Unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureMessage(c.Failure), c.Message) << c.Name;
    }
}

// Out of memory writes one line and returns 1, while the silent abort writes nothing and returns
// 0, so the stream holds only the first message.
TEST(ErrorHandlerTest, ReportShowsTheTextOnStderrAndGivesTheExitStatus) {
    std::ostringstream err;
    StreamMessageBox box(err);
    EXPECT_EQ(ReportFailure(box, "Game", std::make_exception_ptr(std::bad_alloc())), 1);
    EXPECT_EQ(ReportFailure(box, "Game", std::make_exception_ptr(EAbort())), 0);
    EXPECT_EQ(err.str(), "Out of memory\n");
}

}  // namespace
}  // namespace vandrel::platform
