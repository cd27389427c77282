#include "core/messages.h"

#include <iterator>

namespace kovastep {

namespace {

// The catalogue: each message's name, as the page and its tests know it, and
// its text, in the order of the enum.
struct CatalogueEntry {
    Message message;
    const char* name;
    std::string_view text;
};

constexpr CatalogueEntry kCatalogue[] = {
    {Message::MissingArguments, "MissingArguments", "\nYou must enter source, destination and mode\n"},
    {Message::SampleShallow, "SampleShallow", "Sample: KOVASTEP shallow.alm shallow1.alm +\n"},
    {Message::IncorrectMode, "IncorrectMode", "\nIncorrect mode. Use \"+\" or \"-\" symbols only.\n"},
    {Message::SampleCross, "SampleCross", "Sample: KOVASTEP cross.alm cross1.alm +\n"},
    {Message::SameNames, "SameNames", "\nFilenames must be different\n"},
    {Message::NoSource, "NoSource", "\nNo source file found. Terminating...\n"},
    {Message::NotAMap, "NotAMap", "\nSource file is not a map. Terminating...\n"},
    {Message::NotSupported, "NotSupported", "\nMap format is not supported. Terminating...\n"},
    {Message::CanNotRead, "CanNotRead", "\nSource file can not be read. Terminating...\n"},
    {Message::Converting, "Converting", "\nConverting in progress... "},
    {Message::DestinationNotCreated, "DestinationNotCreated", "\nDestination file already exists. Terminating...\n"},
    {Message::CanNotWrite, "CanNotWrite", "\nDestination file can not be written. Terminating...\n"},
    {Message::Done, "Done", "Done!\n"},
    {Message::NoChanges, "NoChanges", "Can not convert - no changes made!\n"},
};

constexpr bool catalogueInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        if (static_cast<std::size_t>(kCatalogue[i].message) != i) return false;
    }
    return true;
}
static_assert(catalogueInEnumOrder(), "one entry a message, in the enum's order");

const CatalogueEntry* entryOf(Message message) {
    const auto index = static_cast<std::size_t>(message);
    return index < std::size(kCatalogue) ? &kCatalogue[index] : nullptr;
}

}  // namespace

std::string_view messageText(Message message) {
    const CatalogueEntry* entry = entryOf(message);
    return entry ? entry->text : std::string_view();
}

const char* messageName(Message message) {
    const CatalogueEntry* entry = entryOf(message);
    return entry ? entry->name : "";
}

namespace {

// Code page 437 box-drawing bytes.
#define TL "\xDA"
#define TR "\xBF"
#define BL "\xC0"
#define BR "\xD9"
#define HZ "\xC4"
#define VT "\xB3"
#define SL "\xC3"
#define SR "\xB4"
#define LINE40 HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ \
               HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ HZ

constexpr std::string_view kBanner =
    "\n\n"
    TL LINE40 TR "\n"
    VT "            KovaStep  v.1.1             " VT "\n"
    VT "            (Light Edition)             " VT "\n"
    VT " Changes level of monsters in range 1-4 " VT "\n"
    VT "  Does not affect human units and NPCs  " VT "\n"
    SL LINE40 SR "\n"
    VT "                                        " VT "\n"
    VT "   for Allods, Allods 2, RoM and RoM2   " VT "\n"
    VT "                                        " VT "\n"
    SL LINE40 SR "\n"
    VT "   Usage:  KOVASTEP map new_map <+/->   " VT "\n"
    BL LINE40 BR "\n";

#undef TL
#undef TR
#undef BL
#undef BR
#undef HZ
#undef VT
#undef SL
#undef SR
#undef LINE40

constexpr std::size_t kBannerRows = 12;
constexpr std::size_t kRowBytes = 42 + 1;
static_assert(kBanner.size() == 2 + kBannerRows * kRowBytes);

}  // namespace

std::string_view bannerText() { return kBanner; }

}  // namespace kovastep
