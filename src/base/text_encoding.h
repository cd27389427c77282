// UTF-8 as the console and the drop mode need it: to UTF-16 for a Windows
// console, and from the wide names of Windows.
#pragma once

#include <string>
#include <string_view>

namespace kovastep {

// UTF-8 text as a Windows console takes it: UTF-16, every "\n" as CR LF.
std::u16string consoleText(std::string_view utf8);

// One character as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// UTF-16 (or, where wchar_t is wider, UTF-32) text as UTF-8, for the console.
std::string utf8Of(std::wstring_view text);

}  // namespace kovastep
