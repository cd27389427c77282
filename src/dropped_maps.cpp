#include "dropped_maps.h"

#include <algorithm>
#include <compare>

#include "ascii_case.h"
#include "exit_status.h"

namespace kovastep {

namespace {

constexpr std::wstring_view kMapExtension = L".alm";
// Longer answers are not taken in: nothing that long is an answer.
constexpr std::size_t kLongestAnswer = 64;

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kCtrlC = 0x03;
constexpr char32_t kCtrlD = 0x04;
constexpr char32_t kCtrlZ = 0x1A;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::size_t nameStart(std::wstring_view path) {
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]) && path[start - 1] != L':') --start;
    return start;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string trimmed(const std::u32string& line) {
    const std::size_t first = line.find_first_not_of(U" \t");
    if (first == std::u32string::npos) return {};
    const std::size_t last = line.find_last_not_of(U" \t");
    return line.substr(first, last - first + 1);
}

// Name order as a user reads it in a folder: the letters A to Z without regard
// to case, then as written, so that the order never depends on the system.
bool comesBefore(const std::wstring& a, const std::wstring& b) {
    const auto order = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) { return lowerAscii(x) <=> lowerAscii(y); });
    return order != 0 ? order < 0 : a < b;
}

// One piece of the drop mode's text, shown at once.
void show(Console& console, std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    console.text(text);
}

}  // namespace

std::wstring convertedMapName(std::wstring_view mapPath) {
    const std::size_t start = nameStart(mapPath);
    const std::wstring_view name = mapPath.substr(start);
    const std::size_t dot = name.rfind(L'.');
    // A name that ends in a dot has no extension either.
    if (dot == std::wstring_view::npos || dot + 1 == name.size()) {
        std::wstring converted(mapPath.substr(0, start + (dot == std::wstring_view::npos ? name.size() : dot)));
        return converted.append(L"1").append(kMapExtension);
    }
    std::wstring converted(mapPath.substr(0, start + dot));
    // A name that is only an extension (".alm") gets a stem, as the page gives it.
    if (dot == 0) converted.append(L"map");
    return converted.append(L"1").append(name.substr(dot));
}

std::vector<std::wstring> mapsInFolder(std::vector<std::wstring> fileNames) {
    std::erase_if(fileNames, [](const std::wstring& name) {
        return name.size() <= kMapExtension.size() ||
               !equalIgnoringAsciiCase(std::wstring_view(name).substr(name.size() - kMapExtension.size()), kMapExtension);
    });
    std::sort(fileNames.begin(), fileNames.end(), comesBefore);
    return fileNames;
}

std::wstring pathInFolder(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && !isSeparator(path.back())) path += L'\\';
    return path.append(name);
}

std::string utf8Of(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            const bool high = c >= 0xD800 && c <= 0xDBFF;
            const char32_t low = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) & 0xFFFF : 0;
            if (high && low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;  // half a pair: Windows allows it in a name
            }
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

DropLanguage dropLanguageFor(unsigned short languageId) {
    // The primary language is the low 10 bits of a language id.
    constexpr unsigned short kPrimaryLanguageMask = 0x3FF;
    constexpr unsigned short kLangRussian = 0x19;
    return (languageId & kPrimaryLanguageMask) == kLangRussian ? DropLanguage::Russian : DropLanguage::English;
}

// Only characters that a raster font of the language's console code page has
// (437 or 866): no dashes or quotes beyond ASCII.
std::string_view dropText(DropText text, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    switch (text) {
        case DropText::MapsHeading: return russian ? "Карты для преобразования:" : "Maps to convert:";
        case DropText::FolderWithoutMaps:
            return russian ? ": в этой папке нет карт (.alm)" : ": no maps (.alm) in this folder";
        // One line of a console 80 characters wide, the answer included.
        case DropText::Question:
            return russian ? "Повысить (+) или понизить (-) уровни монстров? Введите + или - и Enter: "
                           : "Raise (+) or lower (-) every monster's level? Type + or - and Enter: ";
        case DropText::NothingConverted: return russian ? "Ничего не преобразовано." : "Nothing was converted.";
        case DropText::NoMaps: return russian ? "Преобразовывать нечего: карт нет." : "There are no maps to convert.";
        case DropText::MapsConverted: return russian ? "Преобразовано карт: " : "Maps converted: ";
    }
    return {};
}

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

int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console) {
    // Every folder is read before anything is converted, so that the maps a
    // run makes beside its sources are never taken for more maps.
    std::vector<std::wstring> maps;
    std::string listing;
    listing.append("\n").append(dropText(DropText::MapsHeading, language)).append("\n");
    for (const DroppedItem& item : dropped) {
        if (item.kind == DroppedKind::File) {
            maps.push_back(item.path);
            listing.append("  ").append(utf8Of(item.path)).append("\n");
            continue;
        }
        const std::vector<std::wstring> inFolder = mapsInFolder(host.filesInFolder(item.path));
        if (inFolder.empty()) {
            listing.append("  ").append(utf8Of(item.path)).append(dropText(DropText::FolderWithoutMaps, language));
            listing.append("\n");
        }
        for (const std::wstring& name : inFolder) {
            maps.push_back(pathInFolder(item.path, name));
            listing.append("  ").append(utf8Of(maps.back())).append("\n");
        }
    }
    console.text(listing);
    if (maps.empty()) {
        show(console, {"\n", dropText(DropText::NoMaps, language), "\n"});
        return kExitFailure;
    }

    std::optional<LevelMode> mode;
    while (!mode) {
        show(console, {"\n", dropText(DropText::Question, language)});
        AnswerLine line;
        std::optional<Answer> answer;
        while (!answer) {
            const std::optional<char32_t> typed = host.readKey();
            AnswerLine::Step step = typed ? line.key(*typed) : AnswerLine::Step{Answer::Cancel, "\n"};
            if (!step.echo.empty()) console.text(step.echo);
            answer = step.answer;
        }
        switch (*answer) {
            case Answer::Raise: mode = LevelMode::Raise; break;
            case Answer::Lower: mode = LevelMode::Lower; break;
            case Answer::AskAgain: break;
            case Answer::Cancel:
                show(console, {"\n", dropText(DropText::NothingConverted, language), "\n"});
                return kExitFailure;
        }
    }

    std::size_t done = 0;
    for (const std::wstring& map : maps) {
        show(console, {"\n", utf8Of(map)});
        if (host.convertMap(map, convertedMapName(map), *mode) == Message::Done) ++done;
    }
    show(console, {"\n", dropText(DropText::MapsConverted, language), std::to_string(done),
                   language == DropLanguage::Russian ? " из " : " of ", std::to_string(maps.size()), ".\n"});
    return done == maps.size() ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
