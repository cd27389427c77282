// What the page's script calls: one map fed in block by block as the browser
// reads it, converted as the console program would convert it, and
// everything that run showed out. The functions work on one map at a time;
// JavaScript reads the results out of this module's memory.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/held.h"
#include "map/span_source.h"
#include "core/map_names.h"
#include "core/map_outcome.h"
#include "core/map_run.h"
#include "core/messages.h"

namespace kovastep::web {

namespace {

// What a run showed, kept flat whatever the map holds: the messages (a few),
// the echo since the page last took it (one block's at most), and how many
// monsters were at each level before and after.
class RunRecord final : public RunOutput, public LevelObserver {
public:
    static constexpr std::size_t kLevels = 4;

    void message(Message message) override { messages.push_back(static_cast<int>(message)); }
    // The page words the run's end by the message the console would print.
    void ended(MapEnd end) { message(messageFor(end)); }
    void echo(std::string_view text) override { pendingEcho += text; }
    void monster(Byte before, Byte after, Byte sought, MonsterMove move) override {
        ++monsters;
        switch (move) {
            case MonsterMove::Moved: ++moved; break;
            case MonsterMove::AtLimit: break;
            case MonsterMove::NoTemplate: ++keptAt[sought - 1]; break;
        }
        ++levelsBefore[before - 1];
        ++levelsAfter[after - 1];
    }
    // The page shows the echo's "+" itself.
    void closingMarkMissing() override {}

    std::vector<int> messages;
    std::string pendingEcho;
    double monsters = 0;
    double moved = 0;
    double levelsBefore[kLevels] = {};
    double levelsAfter[kLevels] = {};
    // Monsters kept for want of a known template, by the level sought.
    double keptAt[kLevels] = {};
};

// A converted name handed out to the page.
std::string givenName;

// The block the page copies each slice of the file into, after the pass's
// room, and the run over them: the map itself never needs to be in this
// module's memory whole. `converted` is where the bytes the last call made
// final begin.
HeldRoom<Byte> block;
std::size_t blockSize = 0;
const Byte* converted = nullptr;
RunRecord record;
std::optional<ConversionPass> pass;

}  // namespace

}  // namespace kovastep::web

using namespace kovastep;
using namespace kovastep::web;

extern "C" {

// Where the page copies the next slice of the file, of `size` bytes at most;
// null when this browser gives no more memory.
Byte* kovastep_slice_buffer(std::size_t size) {
    if (blockSize < size || !block) {
        // One byte at least, so that an empty file has a place too.
        block = holdRoom<Byte>(kPassRoom + std::max<std::size_t>(size, 1));
        blockSize = block ? size : 0;
    }
    return block ? block.get() + kPassRoom : nullptr;
}

// A new run on the file's first `size` bytes (40, or the whole file when it
// is shorter), raising levels for mode 0 and lowering them for 1: the header
// check and its messages. Returns 1 when the file is to be fed from its first
// byte on, block by block; 0 when the run has ended (exit status 1).
int kovastep_start(int mode, std::size_t size) {
    record = RunRecord();
    pass.reset();
    SpanSource head(std::span<const Byte>(block.get() + kPassRoom, size));
    const MapStart start = startMapConversion(head, record);
    if (!start.header) {
        record.ended(start.failure);
        return 0;
    }
    pass.emplace(*start.header, mode == 0 ? LevelMode::Raise : LevelMode::Lower, record, &record);
    return 1;
}

// Converts the next `size` bytes of the file, in the block, in place, and
// returns how many bytes are now final: they begin at kovastep_converted()
// and may start a byte or two before the block, with bytes the last call held
// back, a level byte that waited for its record's flags.
std::size_t kovastep_convert_block(std::size_t size) {
    if (!pass) return 0;
    const std::span<const Byte> made = pass->convert(std::span(block.get(), kPassRoom + size));
    converted = made.data();
    return made.size();
}

// After the last block: the bytes still held back, as read, put at
// kovastep_converted(); returns how many.
std::size_t kovastep_held_back() {
    if (!pass) return 0;
    const std::span<const Byte> held = pass->heldBack();
    std::copy(held.begin(), held.end(), block.get());
    converted = block.get();
    return held.size();
}

const Byte* kovastep_converted() { return converted; }

// Ends the run once every block is fed (`readFailed` 0) or when the browser
// could not read a slice (1); returns the exit status.
int kovastep_end(int readFailed) {
    if (!pass) return kExitFailure;
    const PassOutcome outcome = readFailed ? PassOutcome::ReadFailed : PassOutcome::Completed;
    const MapEnd end = passEnd({outcome, pass->unitsSectionFound()});
    record.ended(end);
    pass.reset();
    return exitStatusFor(end);
}

std::size_t kovastep_message_count() { return record.messages.size(); }
int kovastep_message(std::size_t index) { return record.messages[index]; }
const char* kovastep_message_name(int message) { return messageName(static_cast<Message>(message)); }
const char* kovastep_message_text(int message) { return messageText(static_cast<Message>(message)).data(); }
std::size_t kovastep_message_text_size(int message) { return messageText(static_cast<Message>(message)).size(); }

// The echo printed since the page last took it; the page takes it after
// every block, so it never grows past one block's monsters.
const char* kovastep_echo() { return record.pendingEcho.data(); }
std::size_t kovastep_echo_size() { return record.pendingEcho.size(); }
void kovastep_echo_taken() { record.pendingEcho.clear(); }

double kovastep_monster_count() { return record.monsters; }
double kovastep_moved_count() { return record.moved; }
// Monsters kept as they were since their kind has no one known template at
// `level`, the level they would have gone to (1 to 4).
double kovastep_kept_count(int level) { return level >= 1 && level <= 4 ? record.keptAt[level - 1] : 0; }
// Monsters at a level (1 to 4) before and after the run.
double kovastep_level_before(int level) { return level >= 1 && level <= 4 ? record.levelsBefore[level - 1] : 0; }
double kovastep_level_after(int level) { return level >= 1 && level <= 4 ? record.levelsAfter[level - 1] : 0; }

// The new map's name for a file's name, and a twin's, in UTF-8, by the rule
// the drop mode names maps by; valid until the next call.
const char* kovastep_converted_name(const char* name, std::size_t size) {
    givenName = convertedMapName<char>(std::string_view(name, size));
    return givenName.c_str();
}
const char* kovastep_twin_name(const char* name, std::size_t size, unsigned number) {
    givenName = twinMapName<char>(std::string_view(name, size), number);
    return givenName.c_str();
}
std::size_t kovastep_name_size() { return givenName.size(); }

const char* kovastep_banner() { return bannerText().data(); }
std::size_t kovastep_banner_size() { return bannerText().size(); }

// Gives back what the run kept once the page has copied it out.
void kovastep_release() {
    record = RunRecord();
    block.reset();
    blockSize = 0;
}

}  // extern "C"
