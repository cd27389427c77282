#include "drop/drop_texts.h"

#include <algorithm>
#include <vector>

#include "drop/drop_words.h"

namespace kovastep {

namespace {

std::string countsText(const MonsterCounts& monsters, LevelDirection direction, DropLanguage language) {
    const bool up = direction == LevelDirection::Up;
    std::string text;
    const auto part = [&text](std::uint64_t count, std::string_view after) {
        if (!text.empty()) text += ", ";
        text.append(std::to_string(count)).append(" ").append(after);
    };
    if (monsters.moved > 0) {
        std::string after(word(Counted::Monsters, monsters.moved, language));
        after.append(" ").append(word(up ? Phrase::OneLevelUp : Phrase::OneLevelDown, language));
        part(monsters.moved, after);
    }
    if (monsters.alreadyAtLimit > 0) {
        part(monsters.alreadyAtLimit, word(up ? Phrase::AlreadyAtTop : Phrase::AlreadyAtBottom, language));
    }
    // "level 3", "level 2 or 3", "level 1, 2 or 3".
    std::string levels;
    const auto levelsKept = static_cast<std::size_t>(
        std::count_if(monsters.keptAt.begin(), monsters.keptAt.end(), [](std::uint64_t count) { return count > 0; }));
    for (std::size_t i = 0, named = 0; i < monsters.keptAt.size(); ++i) {
        if (monsters.keptAt[i] == 0) continue;
        if (named > 0) levels += named + 1 == levelsKept ? word(Phrase::LevelsJoin, language) : ", ";
        levels += static_cast<char>('0' + kLowestLevel + i);
        ++named;
    }
    if (const std::uint64_t kept = monsters.kept(); kept > 0) {
        part(kept, filled(word(levelsKept > 1 ? Counted::KeptAtLevels : Counted::KeptAtLevel, kept, language), levels));
    }
    if (text.empty()) text = word(Phrase::NoMonsters, language);
    if (const std::uint64_t cut = monsters.recordsCutShort; cut > 0) part(cut, word(Counted::CutShort, cut, language));
    return text;
}

constexpr std::string_view kFollowingIndent = "    ";

// The bytes of the first `columns` characters of a UTF-8 text.
std::size_t bytesOfColumns(std::string_view utf8, std::size_t columns) {
    std::size_t bytes = 0;
    for (std::size_t seen = 0; bytes < utf8.size(); ++bytes) {
        if ((static_cast<unsigned char>(utf8[bytes]) & 0xC0) != 0x80 && seen++ == columns) break;
    }
    return bytes;
}

// The phrases on one line where they fit, else on as many as they need, each
// line after the first indented, broken between phrases and, in a phrase too
// long for a line, between words; a word longer than a line (a long name)
// is broken where the line ends. Ends with a line end.
std::string laidOut(const std::vector<std::string>& phrases) {
    std::string text, line;
    const auto nextLine = [&text, &line]() {
        text.append(line).append("\n");
        line = kFollowingIndent;
    };
    const auto put = [&](std::string_view piece) {
        if (!line.empty() && line != kFollowingIndent) {
            if (columnsOf(line) + 1 + columnsOf(piece) <= kLongestLine) {
                line.append(" ").append(piece);
                return;
            }
            nextLine();
        }
        while (columnsOf(line) + columnsOf(piece) > kLongestLine) {
            const std::size_t fits = bytesOfColumns(piece, kLongestLine - columnsOf(line));
            line.append(piece.substr(0, fits));
            piece.remove_prefix(fits);
            nextLine();
        }
        line.append(piece);
    };
    for (const std::string& phrase : phrases) {
        if (columnsOf(kFollowingIndent) + columnsOf(phrase) <= kLongestLine) {
            put(phrase);
            continue;
        }
        // A line's own indent stays with its first word.
        for (std::size_t start = 0; start < phrase.size();) {
            std::size_t end = phrase.find(' ', start == 0 ? phrase.find_first_not_of(' ') : start);
            if (end == std::string::npos) end = phrase.size();
            put(std::string_view(phrase).substr(start, end - start));
            start = end + 1;
        }
    }
    return text.append(line).append("\n");
}

// "a, b, c" as the phrases "a,", "b," and "c".
std::vector<std::string> phrasesOf(std::string_view text) {
    std::vector<std::string> phrases;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(", ", start);
        if (comma == std::string_view::npos) {
            phrases.emplace_back(text.substr(start));
            return phrases;
        }
        phrases.emplace_back(text.substr(start, comma + 1 - start));
        start = comma + 2;
    }
}

std::string laidOut(std::vector<std::string> head, std::string_view rest) {
    for (std::string& phrase : phrasesOf(rest)) head.push_back(std::move(phrase));
    return laidOut(head);
}

}  // namespace

DropLanguage dropLanguageFor(unsigned short languageId) {
    // The primary language is the low 10 bits of a language id.
    constexpr unsigned short kPrimaryLanguageMask = 0x3FF;
    constexpr unsigned short kLangRussian = 0x19;
    return (languageId & kPrimaryLanguageMask) == kLangRussian ? DropLanguage::Russian : DropLanguage::English;
}

std::string_view dropText(DropText text, DropLanguage language) { return word(text, language); }

std::string mapLine(const MapLine& line, DropLanguage language) {
    const std::string map = std::string("  ").append(line.map);
    const std::string arrow = std::string("-> ").append(line.newMap).append(":");
    switch (line.fate) {
        case MapFate::Converted: return laidOut({map, arrow}, countsText(line.monsters, line.direction, language));
        case MapFate::CopiedUnchanged: return laidOut({map, arrow}, word(Phrase::CopiedUnchanged, language));
        default: break;
    }
    std::string rest(word(Phrase::NotConverted, language));
    rest += filled(word(line.fate, language), line.newMap);
    switch (line.unfinished) {
        case UnfinishedFile::None: break;
        case UnfinishedFile::Removed: rest += word(Phrase::UnfinishedRemoved, language); break;
        case UnfinishedFile::Left:
            rest += filled(word(Phrase::UnfinishedLeft, language), std::string(line.newMap).append(kUnfinishedSuffix));
            break;
    }
    return laidOut({map + ":"}, rest);
}

std::string listedLine(std::string_view map, DropLanguage) { return laidOut({std::string("  ").append(map)}); }

std::string folderLine(std::string_view folder) { return laidOut({std::string(folder)}); }

std::string listedNoteLine(std::string_view map, ListedNote note, std::string_view madeFrom, DropLanguage language) {
    const std::string head = std::string("  ").append(map).append(":");
    switch (note) {
        case ListedNote::InTemporaryFolder: return laidOut({head}, word(Phrase::InTemporaryFolder, language));
        case ListedNote::EarlierResult:
            return laidOut({head}, filled(word(Phrase::MadeEarlierFrom, language), madeFrom));
        case ListedNote::OriginalUnreadable:
            return laidOut({head}, filled(word(Phrase::OriginalUnreadable, language), madeFrom));
    }
    return head + "\n";
}

std::string folderNoteLine(std::string_view folder, FolderNote note, DropLanguage language) {
    const std::string head = std::string(folder).append(":");
    switch (note) {
        case FolderNote::NoMaps: return laidOut({head}, word(Phrase::NoMapsInFolder, language));
        case FolderNote::MapsOnlyBelow: return laidOut({head}, word(Phrase::MapsOnlyBelow, language));
    }
    return {};
}

std::string convertedCount(std::size_t converted, std::size_t of, DropLanguage language) {
    return filled(word(Phrase::MapsConverted, language), std::to_string(converted), std::to_string(of));
}

std::string notStartedNote(std::size_t notStarted, std::string_view lastBegun, DropLanguage language) {
    if (lastBegun.empty()) return std::string(word(Phrase::StoppedNoMap, language));
    const std::string after =
        filled(word(Counted::NotConvertedAfter, notStarted, language), lastBegun, std::to_string(notStarted));
    return laidOut({std::string(word(Phrase::Stopped, language))}, after).append(word(Phrase::StoppedAgain, language));
}

std::size_t columnsOf(std::string_view utf8) {
    std::size_t columns = 0;
    for (const char c : utf8) {
        // Each character is counted once, by its first byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

}  // namespace kovastep
