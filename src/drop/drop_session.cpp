#include "drop/drop_session.h"

#include <type_traits>

#include "base/exit_status.h"

namespace kovastep {

namespace {

// Discards what it is given: the drop mode shows one line a map instead of
// the tool's messages and echo.
class Discarded final : public ConsoleOutput {
public:
    void write(std::string_view) override {}
    void flush() override {}
};

}  // namespace

DropSession::DropSession(DropSystem& system) : system_(system), lastTicks_(system.tickCount()) {}

// The answer is read key by key with the console's line editing off, which
// would otherwise take Esc for "clear the line"; the keys are echoed by the
// drop mode itself.
std::optional<char32_t> DropSession::readKey() {
    if (!keysStarted_) {
        system_.flushInput();
        keysStarted_ = true;
    }
    const InterruptEndsWait interrupt(system_, kExitFailure);  // nothing converted yet
    const std::optional<wchar_t> typed = system_.readKey();
    if (!typed) return std::nullopt;
    return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*typed));
}

// The tick count made to go on past its wrap.
std::uint64_t DropSession::milliseconds() {
    const unsigned long ticks = system_.tickCount();
    elapsed_ += static_cast<std::uint32_t>(ticks - lastTicks_);
    lastTicks_ = ticks;
    return elapsed_;
}

// A closed window ends the process once the map at hand is done; the maps
// after it are not started.
void DropSession::conversionsStart() { system_.interrupts().stopBetweenMaps(kExitFailure); }

void DropSession::conversionsEnd() {
    system_.interrupts().atRest();
    system_.interrupts().disarm();
}

MapOutcome DropSession::convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) {
    Discarded discarded;
    Console quiet(discarded, FrameStyle::CodePage437);
    const StopOnInterrupt stop(system_.interrupts());
    return system_.convertMap(source, destination, mode, quiet, {&stop});
}

}  // namespace kovastep
