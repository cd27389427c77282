// The answer to the drop mode's question, typed one key at a time.
#pragma once

#include <optional>
#include <string>

namespace kovastep {

// What the user answered to the question.
enum class Answer {
    Raise,
    Lower,
    Cancel,    // Esc, Ctrl+Z, an empty line or the end of input
    AskAgain,  // a line that is neither "+" nor "-"
};

// The answer as it is typed, one key at a time, with the console's own line
// editing switched off so that Esc can end it.
class AnswerLine {
public:
    struct Step {
        std::optional<Answer> answer;  // set when the key ended the line
        std::string echo;              // what to show for the key
    };

    Step key(char32_t typed);

private:
    std::u32string line_;
};

}  // namespace kovastep
