#include "drop/answer_line.h"

#include "base/text_encoding.h"

namespace kovastep {

namespace {

// Longer answers are not taken in: nothing that long is an answer.
constexpr std::size_t kLongestAnswer = 64;

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kCtrlC = 0x03;
constexpr char32_t kCtrlD = 0x04;
constexpr char32_t kCtrlZ = 0x1A;

std::u32string trimmed(const std::u32string& line) {
    const std::size_t first = line.find_first_not_of(U" \t");
    if (first == std::u32string::npos) return {};
    const std::size_t last = line.find_last_not_of(U" \t");
    return line.substr(first, last - first + 1);
}

}  // namespace

AnswerLine::Step AnswerLine::key(char32_t typed) {
    switch (typed) {
        case kEscape:
        case kCtrlC:
        case kCtrlD:
        case kCtrlZ: line_.clear(); return {Answer::Cancel, "\n"};
        case U'\r':
        case U'\n': {
            const std::u32string answer = trimmed(line_);
            line_.clear();
            if (answer == U"+") return {Answer::Raise, "\n"};
            if (answer == U"-") return {Answer::Lower, "\n"};
            return {answer.empty() ? Answer::Cancel : Answer::AskAgain, "\n"};
        }
        case kBackspace:
        case kDelete:
            if (line_.empty()) return {};
            line_.pop_back();
            return {std::nullopt, "\b \b"};
        default: break;
    }
    // Other control keys and what would not fit are not taken in.
    if (typed < 0x20 || line_.size() >= kLongestAnswer) return {};
    line_ += typed;
    std::string echo;
    appendUtf8(echo, typed);
    return {std::nullopt, echo};
}

}  // namespace kovastep
