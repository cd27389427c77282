// The drop mode's words as rows: one row a text, a column a language. A new
// language is a column; a text that takes numbers or names has {0} and {1}
// where they go, and a counted one a row for each form its number takes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "drop/drop_texts.h"

namespace kovastep {

inline constexpr std::size_t kDropLanguages = 2;
static_assert(static_cast<std::size_t>(DropLanguage::Russian) + 1 == kDropLanguages);

// The phrases that make up a map's line and the lines around the list.
enum class Phrase {
    OneLevelUp,
    OneLevelDown,
    AlreadyAtTop,
    AlreadyAtBottom,
    NoMonsters,
    LevelsJoin,        // between the last two levels kept for
    CopiedUnchanged,
    NotConverted,
    UnfinishedRemoved,
    UnfinishedLeft,    // {0}: the new map
    InTemporaryFolder,
    MadeEarlierFrom,   // {0}: the map it was made from
    OriginalUnreadable,  // {0}: the map it may have been made from
    NoMapsInFolder,
    MapsOnlyBelow,
    MapsConverted,     // {0} of {1}
    StoppedNoMap,
    Stopped,
    StoppedAgain,
};

// The nouns and phrases that follow a number, in each of its forms.
enum class Counted {
    Monsters,
    KeptAtLevel,        // {0}: the level of which no template is known
    KeptAtLevels,       // {0}: those levels
    CutShort,           // unit records without their closing mark
    NotConvertedAfter,  // {0}: the last map begun, {1}: how many
};

// The form a number's noun takes: English has one and many; Russian one
// (1, 21), few (2 to 4, 22 to 24) and many (0, 5 to 20, 25 to 30).
enum class NumberForm { One, Few, Many };
NumberForm numberForm(std::uint64_t count, DropLanguage language);

std::string_view word(DropText text, DropLanguage language);
std::string_view word(Phrase phrase, DropLanguage language);
std::string_view word(MapFate fate, DropLanguage language);  // the reason a map was not converted
std::string_view word(Counted counted, std::uint64_t count, DropLanguage language);

// `text` with {0} and {1} filled in.
std::string filled(std::string_view text, std::string_view first, std::string_view second = {});

}  // namespace kovastep
