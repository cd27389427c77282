#include "messages.h"

namespace kovastep {

std::string_view messageText(Message message) {
    switch (message) {
        case Message::MissingArguments: return "\nYou must enter source, destination and mode\n";
        case Message::SampleShallow: return "Sample: KOVASTEP shallow.alm shallow1.alm +\n";
        case Message::IncorrectMode: return "\nIncorrect mode. Use \"+\" or \"-\" symbols only.\n";
        case Message::SampleCross: return "Sample: KOVASTEP cross.alm cross1.alm +\n";
        case Message::SameNames: return "\nFilenames must be different\n";
        case Message::NoSource: return "\nNo source file found. Terminating...\n";
        case Message::NotAMap: return "\nSource file is not a map. Terminating...\n";
        case Message::NotSupported: return "\nMap format is not supported. Terminating...\n";
        case Message::CanNotRead: return "\nSource file can not be read. Terminating...\n";
        case Message::Converting: return "\nConverting in progress... ";
        case Message::DestExists: return "\nDestination file already exists. Terminating...\n";
        case Message::CanNotWrite: return "\nDestination file can not be written. Terminating...\n";
        case Message::Done: return "Done!\n";
        case Message::NoChanges: return "Can not convert - no changes made!\n";
    }
    return {};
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
