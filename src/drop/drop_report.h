// What the drop mode shows: the list before the question, one line a map as
// it is done, and the count and advice at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "drop/drop_session.h"
#include "drop/drop_listing.h"
#include "drop/drop_texts.h"

namespace kovastep {

// The list, each map under its folder's path, with the notes and the advice
// of what was left out.
std::string listingText(const DropListing& listing, DropLanguage language);

// Lines of maps under the path of their folder, each folder once where it
// begins.
class FolderGroups {
public:
    void add(std::string& text, const std::wstring& path);

private:
    std::wstring folder_;
    bool started_ = false;
};

// A map's line as it stands now.
std::string lineOf(const DroppedMap& map, LevelMode mode, DropLanguage language);

// The maps' lines, shown as they come, but while maps come faster than
// kWrittenEveryMilliseconds only that often: a write to the console costs about a
// millisecond under Wine, as much as converting a real map. What is held is
// shown before a map that may take long: a large one, or one of a size not
// known.
class PacedLines {
public:
    static constexpr std::uint64_t kWrittenEveryMilliseconds = 100;
    static constexpr std::uint64_t kQuickMap = 4 * 1024 * 1024;  // real maps are 11 to 330 KB

    PacedLines(Console& console, DropSession& host) : console_(console), host_(host), written_(host.milliseconds()) {}

    void add(const std::string& text) { held_ += text; }
    void beforeMap(std::optional<std::uint64_t> size);
    void write();

private:
    Console& console_;
    DropSession& host_;
    std::string held_;
    std::uint64_t written_;
};

bool isConverted(const DroppedMap& map);

// The count, the failures again after a long run, and each kind of advice once.
std::string summaryText(const std::vector<DroppedMap>& maps, LevelMode mode, DropLanguage language);

}  // namespace kovastep
