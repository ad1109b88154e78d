#include "platform/ErrorHandler.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "platform/Exception.h"

namespace vandrel::platform {
namespace {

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
        {"library error", std::make_exception_ptr(std::runtime_error("boom")), "boom"},
        {"not an exception", std::make_exception_ptr(42), "Unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureMessage(c.Failure), c.Message) << c.Name;
    }
}

TEST(ErrorHandlerTest, GameTextIsShownAsUtf8) {
    struct Case {
        std::string Given;
        std::string Shown;
    };
    for (const Case& c : std::vector<Case>{
             {"Untitled", "Untitled"},
             {"\x83\x65\x83\x58\x83\x67", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},  // katakana "tesuto"
             {"/home/\xC3\xA9t\xC3\xA9", "/home/\xC3\xA9t\xC3\xA9"},                // already UTF-8
             {"bad \x81", "bad ?"},                                                  // cut double-byte character
         }) {
        EXPECT_EQ(GameTextForDesktop(c.Given), c.Shown) << c.Given;
    }
}

TEST(ErrorHandlerTest, ReportShowsTheTextOnStderrAndGivesTheExitStatus) {
    std::ostringstream err;
    StreamMessageBox box(err);
    EXPECT_EQ(ReportFailure(box, "Game", std::make_exception_ptr(std::bad_alloc())), 1);
    EXPECT_EQ(ReportFailure(box, "Game", std::make_exception_ptr(EAbort())), 0);
    EXPECT_EQ(err.str(), "Out of memory\n");
}

}  // namespace
}  // namespace vandrel::platform
