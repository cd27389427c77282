// The answer to the question, key by key.
#include "drop/answer_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_drop_system.h"

namespace kovastep {
namespace {

using namespace drop_testing;

struct AnswerCase {
    const char* name;
    std::u32string keys;
    Answer answer;
    std::string echo;
};

class AnswerLineTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerLineTest, OnlyAPlusOrMinusLineChooses) {
    const AnswerCase& c = GetParam();
    AnswerLine line;
    std::string echo;
    std::optional<Answer> answer;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        ASSERT_FALSE(answer.has_value()) << "the answer came before key " << i;
        const AnswerLine::Step step = line.key(c.keys[i]);
        echo += step.echo;
        answer = step.answer;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(echo, c.echo);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerLineTest,
    ::testing::ValuesIn(std::vector<AnswerCase>{
        {"Plus", U"+\r", Answer::Raise, "+\n"},
        {"Minus", U"-\r", Answer::Lower, "-\n"},
        {"SpacesAround", U" + \r", Answer::Raise, " + \n"},
        {"Escape", U"+\x1b", Answer::Cancel, "+\n"},
        {"CtrlZ", U"\x1a", Answer::Cancel, "\n"},
        {"EmptyLine", U"\r", Answer::Cancel, "\n"},
        {"OnlySpaces", U"  \r", Answer::Cancel, "  \n"},
        {"OtherText", U"yes\r", Answer::AskAgain, "yes\n"},
        {"TwoSigns", U"++\r", Answer::AskAgain, "++\n"},
        {"PlusWithMore", U"+1\r", Answer::AskAgain, "+1\n"},
        {"Backspace", U"x\b+\r", Answer::Raise, "x\b \b+\n"},
        {"BackspaceOnEmptyLine", U"\b-\r", Answer::Lower, "-\n"},
        {"BackspaceOverSign", U"+\b-\r", Answer::Lower, "+\b \b-\n"},
        {"OtherControlKeysIgnored", U"\t\x01+\r", Answer::Raise, "+\n"},
        {"Cyrillic", U"\u0434\r", Answer::AskAgain, "\u0434\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });


}  // namespace
}  // namespace kovastep
