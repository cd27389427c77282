#include "map/monster_templates.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kovastep {

namespace {

// The templates of one kind at one level: none, one, or several.
struct Templates {
    static constexpr std::size_t kMost = 6;
    std::array<ServerId, kMost> ids{};
    std::size_t count = 0;

    constexpr Templates() = default;
    constexpr Templates(std::initializer_list<ServerId> list) : count(list.size()) {
        std::copy(list.begin(), list.end(), ids.begin());
    }
};

struct KindTemplates {
    MonsterKind kind;
    std::array<Templates, 4> levels;  // levels 1, 2, 3 and 4
};

// Every monster template seen in 20 public maps of the second game ("Allods
// 2", "RoM2"): 4,431 monster records read by the maps' own server ids. A level
// left empty was not seen in any map. Where a kind's four levels are four ids
// in a row (600, 601, 602, 603), the one level no map holds is the id between
// its neighbours: 629, 649 and 716. Kinds 99 and 100 have several templates at
// one level, so their level does not say which template is next. The level
// rule never makes a level above 4, so the templates of levels 5 to 7 (801 to
// 829, 2378, and kind 100's 675 to 822) are not listed.
constexpr KindTemplates kMonsterTemplates[] = {
    //  kind   level 1                         level 2               level 3            level 4
    {26,  {{{999}, {}, {}, {}}}},
    {64,  {{{600}, {601}, {602}, {603}}}},
    {65,  {{{612}, {613}, {614}, {615}}}},
    {66,  {{{616}, {617}, {618}, {619}}}},
    {68,  {{{620}, {621}, {622}, {623}}}},
    {69,  {{{628}, {629}, {630}, {631}}}},
    {70,  {{{624}, {625}, {626}, {627}}}},
    {71,  {{{648}, {649}, {650}, {651}}}},
    {72,  {{{652}, {}, {}, {}}}},
    {73,  {{{632}, {633}, {634}, {635}}}},
    {74,  {{{636}, {637}, {638}, {639}}}},
    {75,  {{{640}, {641}, {642}, {643}}}},
    {76,  {{{644}, {645}, {646}, {647}}}},
    {79,  {{{604}, {605}, {606}, {607}}}},
    {80,  {{{608}, {609}, {610}, {611}}}},
    {81,  {{{653}, {654}, {655}, {656}}}},
    {82,  {{{657}, {}, {}, {}}}},
    {83,  {{{658}, {}, {}, {}}}},
    {84,  {{{659}, {}, {}, {}}}},
    {85,  {{{660}, {815}, {}, {}}}},
    {86,  {{{661}, {}, {}, {}}}},
    {87,  {{{662}, {}, {}, {}}}},
    {88,  {{{663}, {816}, {}, {}}}},
    {89,  {{{664}, {}, {}, {}}}},
    {90,  {{{665}, {}, {}, {}}}},
    {91,  {{{666}, {}, {}, {}}}},
    {92,  {{{667}, {817}, {}, {}}}},
    {93,  {{{668}, {}, {}, {}}}},
    {94,  {{{669}, {}, {}, {}}}},
    {95,  {{{670}, {}, {}, {}}}},
    {96,  {{{671}, {818}, {}, {}}}},
    {97,  {{{672}, {}, {}, {}}}},
    {98,  {{{673}, {819}, {}, {}}}},
    {99,  {{{692, 700, 701, 702, 824, 832}, {694, 697, 700, 823}, {696, 702, 825}, {}}}},
    {100, {{{}, {682, 685}, {683, 686, 689, 821}, {}}}},
    {102, {{{678}, {}, {}, {}}}},
    {103, {{{703}, {704}, {705}, {706}}}},
    {104, {{{707}, {708}, {709}, {710}}}},
    {105, {{{711}, {712}, {713}, {714}}}},
    {106, {{{715}, {716}, {717}, {718}}}},
    {107, {{{719}, {}, {}, {}}}},
    {108, {{{}, {}, {}, {}}}},  // seen only at level 5
};

constexpr bool kindsInOrder() {
    return std::is_sorted(std::begin(kMonsterTemplates), std::end(kMonsterTemplates),
                          [](const KindTemplates& a, const KindTemplates& b) { return a.kind <= b.kind; });
}
static_assert(kindsInOrder(), "the kinds are looked up by halves: in order, each once");

}  // namespace

TemplateAt monsterTemplate(MonsterKind kind, Byte level) {
    const auto row = std::lower_bound(std::begin(kMonsterTemplates), std::end(kMonsterTemplates), kind,
                                      [](const KindTemplates& row, MonsterKind k) { return row.kind < k; });
    if (row == std::end(kMonsterTemplates) || row->kind != kind) return {TemplateAnswer::KindUnknown};
    if (level < 1 || level > row->levels.size()) return {TemplateAnswer::NoneOrMany};
    const Templates& at = row->levels[level - 1];
    if (at.count != 1) return {TemplateAnswer::NoneOrMany};
    return {TemplateAnswer::One, at.ids[0]};
}

}  // namespace kovastep
