// How the command line reads its arguments, which the Windows program's start
// reads the same way: argument 3 is a mode when its first character is "+"
// or "-".
#pragma once

namespace kovastep {

template <class Char>
constexpr bool isModeArgument(const Char* argument) {
    return argument[0] == Char('+') || argument[0] == Char('-');
}

// Whether the arguments are a complete command: three, the third a mode.
template <class Char>
constexpr bool isCompleteCommand(int argc, const Char* const argv[]) {
    return argc >= 4 && isModeArgument(argv[3]);
}

}  // namespace kovastep
