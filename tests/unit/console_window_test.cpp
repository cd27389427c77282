#include "platform/console_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovastep::platform {
namespace {

using Stream = StreamTarget;
using Window = ConsoleWindow;

struct PromptCase {
    const char* name;
    ConsoleStart start;
    ClosingPrompt prompt;
};

class ClosingPromptTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(ClosingPromptTest, AsksOnlyInAConsoleWindowOfItsOwn) {
    EXPECT_EQ(closingPromptFor(GetParam().start), GetParam().prompt);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ClosingPromptTest,
    ::testing::ValuesIn(std::vector<PromptCase>{
        {"FromExplorer", {Stream::Console, Stream::Console, Window::Present, 1}, ClosingPrompt::PressEnter},
        {"InACommandPrompt", {Stream::Console, Stream::Console, Window::Present, 2}, ClosingPrompt::None},
        {"FromAScriptInACommandPrompt", {Stream::Console, Stream::Console, Window::Present, 3}, ClosingPrompt::None},
        {"OutputRedirected", {Stream::Console, Stream::Redirected, Window::Present, 1}, ClosingPrompt::None},
        {"InputRedirected", {Stream::Redirected, Stream::Console, Window::Present, 1}, ClosingPrompt::None},
        {"BothRedirected", {Stream::Redirected, Stream::Redirected, Window::Present, 1}, ClosingPrompt::None},
        {"HiddenConsole", {Stream::Console, Stream::Console, Window::Absent, 1}, ClosingPrompt::None},
        {"NoConsole", {Stream::Redirected, Stream::Redirected, Window::Absent, 0}, ClosingPrompt::None},
        {"CountFailed", {Stream::Console, Stream::Console, Window::Present, 0}, ClosingPrompt::None},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep::platform
