// The game's monster templates as the table of the format notes writes them,
// to check the unit record editor against: one row a kind, a column a level,
// read from the text of the table itself. A level in brackets is the id
// between its neighbours in a kind whose four levels are four ids in a row.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kovastep::testing {

// | type | level 1 | level 2 | level 3 | level 4 |, as the notes have them
// (their columns for levels 5 and up left out: no rule makes such a level).
inline constexpr const char* kTemplateRows = R"(
| 26 | 999 |  |  |  |
| 64 | 600 | 601 | 602 | 603 |
| 65 | 612 | 613 | 614 | 615 |
| 66 | 616 | 617 | 618 | 619 |
| 68 | 620 | 621 | 622 | 623 |
| 69 | 628 | (629) | 630 | 631 |
| 70 | 624 | 625 | 626 | 627 |
| 71 | 648 | (649) | 650 | 651 |
| 72 | 652 |  |  |  |
| 73 | 632 | 633 | 634 | 635 |
| 74 | 636 | 637 | 638 | 639 |
| 75 | 640 | 641 | 642 | 643 |
| 76 | 644 | 645 | 646 | 647 |
| 79 | 604 | 605 | 606 | 607 |
| 80 | 608 | 609 | 610 | 611 |
| 81 | 653 | 654 | 655 | 656 |
| 82 | 657 |  |  |  |
| 83 | 658 |  |  |  |
| 84 | 659 |  |  |  |
| 85 | 660 | 815 |  |  |
| 86 | 661 |  |  |  |
| 87 | 662 |  |  |  |
| 88 | 663 | 816 |  |  |
| 89 | 664 |  |  |  |
| 90 | 665 |  |  |  |
| 91 | 666 |  |  |  |
| 92 | 667 | 817 |  |  |
| 93 | 668 |  |  |  |
| 94 | 669 |  |  |  |
| 95 | 670 |  |  |  |
| 96 | 671 | 818 |  |  |
| 97 | 672 |  |  |  |
| 98 | 673 | 819 |  |  |
| 99 | 692, 700, 701, 702, 824, 832 | 694, 697, 700, 823 | 696, 702, 825 |  |
| 100 |  | 682, 685 | 683, 686, 689, 821 |  |
| 102 | 678 |  |  |  |
| 103 | 703 | 704 | 705 | 706 |
| 104 | 707 | 708 | 709 | 710 |
| 105 | 711 | 712 | 713 | 714 |
| 106 | 715 | (716) | 717 | 718 |
| 107 | 719 |  |  |  |
| 108 |  |  |  |  |
)";

class LiteralTemplates {
public:
    LiteralTemplates() {
        std::istringstream rows(kTemplateRows);
        std::string row;
        while (std::getline(rows, row)) {
            if (row.empty()) continue;
            std::vector<std::string> cells;
            std::istringstream cellText(row.substr(1));
            std::string cell;
            while (std::getline(cellText, cell, '|')) cells.push_back(cell);
            const int kind = std::stoi(cells.at(0));
            kinds_.insert(kind);
            for (int level = 1; level <= 4; ++level) {
                std::string ids = cells.at(static_cast<std::size_t>(level));
                for (char& c : ids) {
                    if (c == ',' || c == '(' || c == ')') c = ' ';
                }
                std::istringstream idText(ids);
                std::uint32_t id = 0;
                while (idText >> id) ids_[{kind, level}].push_back(id);
            }
        }
    }

    bool knows(int kind) const { return kinds_.count(kind) != 0; }

    // The ids of `kind` at `level`: none, one or several.
    std::vector<std::uint32_t> at(int kind, int level) const {
        const auto found = ids_.find({kind, level});
        return found == ids_.end() ? std::vector<std::uint32_t>{} : found->second;
    }

private:
    std::set<int> kinds_;
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> ids_;
};

inline const LiteralTemplates& literalTemplates() {
    static const LiteralTemplates templates;
    return templates;
}

}  // namespace kovastep::testing
